#include "store/types.hpp"

#include "store/gun.hpp"
#include "store/selectin_save.hpp"

namespace gw {

void register_store_types(TypeRegistry& r) {
    r.enumeration<SaveMode>("SaveMode",
                            {{"Prefkeys", SaveMode::Prefkeys}, {"File", SaveMode::File}});
    r.reflect_record<Gun>("Gun");
    r.reflect_record<SaveAble>("SaveAble");
    r.reflect_component<SelectinSave>("SelectinSave");
}

}  // namespace gw
