// The ad scripts' own persistent singleton base: behaves exactly like gw::Single<T>, with a
// stored instance of its own.
#pragma once

#include "progress/singlton.hpp"

namespace CoustomAdsScriptsByKorv {

namespace detail {
struct AdsPersistentTag {};
}  // namespace detail

template <class T>
class Singlton : public gw::Component {
  public:
    static T* Instance(gw::Host& host) {
        return gw::detail::read_instance<T, detail::AdsPersistentTag>(host, true);
    }
};

}  // namespace CoustomAdsScriptsByKorv
