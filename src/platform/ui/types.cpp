/*
 * Fills the type registry with the UI types, enumerations first, then the picture record, then the
 * components. An enumeration is given as a table of names and values; records and components are
 * given by type and name, and describe their fields in a static reflect function, as Toggle does.
 */
#include "platform/ui/types.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/color_gradient.hpp"
#include "platform/ui/fit_to_canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/picture_catalog.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

void register_ui_types(TypeRegistry& r) {
    // These spellings match the "mode" values of ColorGradient's scene form. ColorGradient itself
    // has its own Codec and is not registered here.
    r.enumeration<GradientMode>("GradientMode",
                                {{"Blend", GradientMode::Blend}, {"Fixed", GradientMode::Fixed}});
    // The names are string literals, so renaming an enumerator does not change its registered
    // name, and a new one needs its own entry here.
    r.enumeration<ClickStatus>("ClickStatus", {{"Clicked", ClickStatus::Clicked},
                                               {"Inactive", ClickStatus::Inactive},
                                               {"Disabled", ClickStatus::Disabled},
                                               {"NotInteractable", ClickStatus::NotInteractable},
                                               {"Destroyed", ClickStatus::Destroyed}});
    r.enumeration<NativeSizeStatus>("NativeSizeStatus",
                                    {{"Done", NativeSizeStatus::Done},
                                     {"NoPicture", NativeSizeStatus::NoPicture},
                                     {"UnknownPicture", NativeSizeStatus::UnknownPicture},
                                     {"NoScreenRect", NativeSizeStatus::NoScreenRect}});
    r.enumeration<ScreenOrientation>("ScreenOrientation",
                                     {{"Unknown", ScreenOrientation::Unknown},
                                      {"Portrait", ScreenOrientation::Portrait},
                                      {"Landscape", ScreenOrientation::Landscape}});
    // A plain struct without the Component base, hence the record call; PictureCatalog holds a
    // vector of these.
    r.reflect_record<PictureInfo>("PictureInfo");
    r.reflect_component<ScreenRect>("ScreenRect");
    r.reflect_component<Text>("Text");
    r.reflect_component<Image>("Image");
    r.reflect_component<Button>("Button");
    r.reflect_component<Toggle>("Toggle");
    r.reflect_component<PictureCatalog>("PictureCatalog");
    r.reflect_component<FitToCanvas>("FitToCanvas");
}

}  // namespace gw
