/*
 * Plays one story chapter: start() picks it from the stored progress and sets its cutscene going,
 * the dialog box runs the conversation and calls back for each line to move the camera, and the
 * end of the talk fades to black and loads the next scene. `index` selects the entry in every
 * per-chapter list, so the lists must keep the same chapter order. A missing cutscene, dialog or
 * text writer leads to the same StopScene() as a normal ending, so the player is not left waiting.
 */
#include "story/cut_scens.hpp"

#include <string>

#include "platform/anim/timeline.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/image.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"
#include "story/type_writer_effect.hpp"

namespace gw {

namespace {

using persist::prefs;

// Bounds-checked lookup: in a list of 3, index 2 gives the last entry, while 3 and -1 give null.
// The pointer leads into the list itself, so it must not be kept once the list changes.
template <class T>
const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}

}  // namespace

void CameraPositionOnCharactor::reflect(TypeBuilder<CameraPositionOnCharactor>& t) {
    // SwitchCamera() compares this name with the speaker's for exact equality, so the spelling has
    // to match the dialog data.
    t.field("name", &CameraPositionOnCharactor::name, "the character looked at: Mother or Doughter")
        .field("position", &CameraPositionOnCharactor::position, "the camera's local position")
        .field("raotation", &CameraPositionOnCharactor::raotation,
               "the camera's local rotation, Euler degrees [x, y, z] (applied z, then x, then y)");
}

void CamPositions::reflect(TypeBuilder<CamPositions>& t) {
    t.field("cameraPositionOnCharactors", &CamPositions::cameraPositionOnCharactors,
            "the chapter's two camera placements; the first names one of the characters");
}

void CutScens::start() {
    Host& h = host();
    persist::ProgressStore& p = prefs(h);
    index = p.get_int(keys::StoryIndex, 0);
    // A chapter number from an older build with more chapters than this one: play the first.
    if (!entry(CutScenes, index)) {
        h.log().error("CutScens on '" + object().path() + "': StoryIndex " + std::to_string(index) +
                      " names no cutscene (the scene has " + std::to_string(CutScenes.size()) +
                      "); chapter 0 plays");
        index = 0;
    }
    // Set ahead of the early exit below, so it is stored even when there is no cutscene to play.
    p.set_int(keys::StoryMode, 1);
    // Has to follow the correction of `index` above, since it checks the lists for that chapter.
    report_short_lists();

    // Can still be null after the fallback: with an empty list chapter 0 does not exist either,
    // and an entry may refer to no object.
    const Ref<Object>* scene = entry(CutScenes, index);
    Object* cutscene = scene ? scene->get() : nullptr;
    if (!cutscene) {
        // Nothing to watch: move on rather than leave the player in front of an empty screen.
        h.log().error("CutScens on '" + object().path() + "' has no cutscene " +
                      std::to_string(index) + " to play");
        StopScene();
        return;
    }
    cutscene->set_active(true);
    if (Timeline* tl = cutscene->get_component<Timeline>()) {
        // The talk is not started on this path; the Timeline is expected to call StartDialogs()
        // when its moment comes.
        tl->play();
    } else {
        h.log().error("CutScens: cutscene '" + cutscene->path() +
                      "' has no Timeline to start its dialog; the talk starts at once");
        StartDialogs();
    }
}

// Only logs, and the chapter goes on. Missing dialogs end it later in StartDialogs(), while
// missing cameras or placements just mean no camera cuts. Reporting once here lets SwitchCamera()
// stay silent on every line.
void CutScens::report_short_lists() {
    auto check = [&](std::size_t size, const char* what) {
        if (static_cast<std::size_t>(index) >= size)
            host().log().error("CutScens on '" + object().path() + "': " + what +
                               " has no entry for chapter " + std::to_string(index));
    };
    check(dialogs.size(), "dialogs");
    check(CamPositions.size(), "CamPositions");
    check(shiftingCams.size(), "shiftingCams");
    // The type needs its `gw::` prefix because the member list of the same name hides it inside
    // this class.
    if (const gw::CamPositions* c = entry(CamPositions, index);
        c && c->cameraPositionOnCharactors.size() < 2)
        host().log().error("CutScens on '" + object().path() + "': CamPositions " +
                           std::to_string(index) + " holds " +
                           std::to_string(c->cameraPositionOnCharactors.size()) +
                           " camera placements, two are needed");
}

void CutScens::StartDialogs() {
    Host& h = host();
    h.log().info("Start Tali");
    Object* box = typeWriter.get();
    TypeWriterEffect* writer = box ? box->get_component<TypeWriterEffect>() : nullptr;
    const Dialogs* talk = entry(dialogs, index);
    if (!writer || !talk) {
        h.log().error("CutScens on '" + object().path() + "': " +
                      (writer ? "no dialogs for chapter " + std::to_string(index)
                              : std::string("typeWriter carries no TypeWriterEffect")) +
                      "; the cutscene ends here");
        StopScene();
        return;
    }
    // The writer sits on this object and its routines end when the object is switched off, so the
    // box is activated before typing starts.
    box->set_active(true);
    // The writer keeps both callbacks beyond this call, so they hold a Ref and do nothing once
    // this component is gone.
    Ref<CutScens> self(this);
    writer->StartTyping(*talk, DialogEndCallback{[self] {
        if (CutScens* c = self.get()) c->StopScene();
    }},
                        DialogLineCallback{[self](const Dialog& d) {
                            if (CutScens* c = self.get()) c->SwitchCamera(d);
                        }});
}

void CutScens::SwitchCamera(Dialog dialog) {
    const Ref<Object>* camRef = entry(shiftingCams, index);
    Object* cam = camRef ? camRef->get() : nullptr;
    const gw::CamPositions* placements = entry(CamPositions, index);
    if (!cam || !placements || placements->cameraPositionOnCharactors.empty())
        return;  // reported at start
    // With placements for Mother and then Doughter, a line by Mother uses the first and any other
    // speaker the second. When there is only one placement it serves everyone, and the size test
    // keeps the second from being read.
    const std::vector<CameraPositionOnCharactor>& p = placements->cameraPositionOnCharactors;
    // Entry 1 is the fallback whatever it names: a speaker neither placement names lands there.
    const CameraPositionOnCharactor& at = p[0].name == dialog.name || p.size() < 2 ? p[0] : p[1];
    cam->set_local_position(at.position);
    cam->set_local_euler(at.raotation);
}

// Returns at once; the fade and the scene change happen over the following frames.
void CutScens::StopScene() {
    start_routine("FadePanelTheScene", FadePanelTheScene());
}

// Waits, then darkens the panel a step per frame until it counts as opaque. The Image is fetched
// again on each pass because the panel may disappear during a wait; in that case the next scene
// loads directly.
Routine CutScens::FadePanelTheScene() {
    co_await seconds(kFadeDelay);
    float alpha = 0;
    // Worked out only when the scene is about to load, so it goes by the progress stored at that
    // moment.
    auto next = [this] { return scenes::tutorial_first(prefs(host()), scenes::GunSelection); };
    for (;;) {
        Image* img = fadePanel ? fadePanel->get_component<Image>() : nullptr;
        if (!img) {
            host().log().error("CutScens on '" + object().path() +
                               "': fadePanel carries no Image; the next scene loads unfaded");
            host().load_scene(next());
            co_return;
        }
        // The first look is at the panel's own colour, as the scene left it.
        if (img->color().a >= kFadeOpaque) {
            host().load_scene(next());
            co_return;
        }
        // The count starts at 0 whatever the panel's own alpha, so a half-visible panel first
        // drops to one step and then darkens. Because the opacity test is at the top of the loop,
        // the final colour gets a frame before the scene changes.
        alpha += kFadeStep;
        img->set_color({0, 0, 0, alpha});
        co_await next_frame();
    }
}

// StartDialogs has to stay registered: when the cutscene has a Timeline, no code in this class
// calls it.
void CutScens::reflect(TypeBuilder<CutScens>& t) {
    t.field("CutScenes", &CutScens::CutScenes,
            "one cutscene object per chapter, each with a Timeline; inactive until played")
        .field("dialogs", &CutScens::dialogs, "the conversation of each chapter")
        .field("typeWriter", &CutScens::typeWriter, "the dialog box with the TypeWriterEffect")
        .field("fadePanel", &CutScens::fadePanel, "full-screen Image faded to black at the end")
        .field("index", &CutScens::index, "the chapter played; read from StoryIndex at start")
        .field("CamPositions", &CutScens::CamPositions, "the camera placements of each chapter")
        .field("shiftingCams", &CutScens::shiftingCams,
               "the camera of each chapter, moved by the camera cuts")
        .op("StartDialogs", &CutScens::StartDialogs)
        .op("SwitchCamera", &CutScens::SwitchCamera)
        .op("StopScene", &CutScens::StopScene)
        .op("FadePanelTheScene", &CutScens::FadePanelTheScene);
}

}  // namespace gw
