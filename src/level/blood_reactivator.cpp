#include "level/blood_reactivator.hpp"

#include "platform/host/object.hpp"

namespace gw {

namespace {

void collect_active(Object& o, std::vector<Ref<Object>>& out) {
    if (!o.active_in_hierarchy()) return;
    out.emplace_back(&o);
    for (Object* c : o.children())
        collect_active(*c, out);
}

}  // namespace

void BloodReactivator::Reactivate() {
    // Listed first: switching a part off and on may change what is active below it.
    parts_.clear();
    collect_active(object(), parts_);
    for (const Ref<Object>& r : parts_)
        if (Object* o = r.get()) {
            o->set_active(false);
            o->set_active(true);
        }
}

void BloodReactivator::reflect(TypeBuilder<BloodReactivator>& t) {
    t.op("Reactivate", &BloodReactivator::Reactivate);
}

}  // namespace gw
