// The camera against a rig that is not whole, bad settings, the comfort settings, and the
// level template's rig.
#include <fstream>

#include "camera_fixture.hpp"
#include "platform/device/camera.hpp"
#include "platform/persist/settings.hpp"
#include "platform/persist/storage.hpp"

namespace gw::test {
namespace {

// GW_ASSETS_DIR is set by the build, so the tests read the real asset files whatever directory
// they run in.
Json asset(const std::string& file) {
    std::ifstream in(std::string(GW_ASSETS_DIR) + "/" + file);
    return Json::parse(in);
}

// The rig without the component `type` on the object at `path` (a path of child names).
Json rig_without(const std::vector<std::string>& path, const std::string& type) {
    // A fresh copy each time; the pointer below walks into this copy, so the removal changes
    // neither the shared layout nor another case.
    Json rig = camera_rig();
    Json* o = &rig[0];
    // Each name goes one level down. The inner loop has bound the old object's children before the
    // pointer moves, so moving it in the middle of the loop is harmless.
    for (const std::string& name : path)
        for (Json& child : (*o)["children"])
            if (child["name"] == name) o = &child;
    // Collected into a new array instead of erased in place, which would upset the iteration.
    Json kept = Json::array();
    for (Json& c : (*o)["components"])
        if (c["type"] != type) kept.push_back(c);
    (*o)["components"] = kept;
    return rig;
}

TEST(CameraRig, AMissingPartIsNamedOnceAndTheCameraStaysWhereItIs) {
    struct Case {
        std::vector<std::string> path;
        std::string type, named;
    };
    // An empty path means the player object itself. The last text is the part of the error that
    // tells the maintainer of a level what to add and where.
    const Case cases[] = {
        {{}, "FPSWalker", "FPSWalker on the player object"},
        {{}, "Ironsights", "Ironsights on the player object"},
        {{"PlayerCamera"}, "MouseLook", "MouseLook on the camera's parent"},
        {{"WeaponHolder"}, "WeaponSet", "WeaponSet on the weapon object"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        CameraWorld w(rig_without(k.path, k.type));
        const Vec3 before = w.cam().local_position();
        // Both inputs would move the camera in a whole rig: walking through bob and follow, the
        // toggle by entering third person. Held for a second, they show that the controller does
        // neither.
        w.input().hold({.move = Vec2{1, 1}, .camera = true});
        w.seconds(1);
        int errors = 0;
        for (const auto& l : w.host.log().lines())
            errors += l.level == LogLevel::Error && l.text.find(k.named) != std::string::npos;
        // Sixty frames pass, so a controller that complained on each one would be caught. Only
        // lines naming this part count, as other components may report its absence in their own
        // words.
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(w.cam().local_position(), before);
        EXPECT_FALSE(w.cc().thirdPersonActive);
    }
}

TEST(CameraRig, NoWeaponInHandReadsAsAGunWithoutAFirstPersonSight) {
    Json rig = camera_rig();
    // Both guns are taken away, so the weapon set has nothing to select and its current weapon is
    // null, which the controller has to cope with while aiming.
    for (Json& c : rig[0]["children"])
        if (c["name"] == "WeaponHolder")
            for (Json& gun : c["children"])
                gun["components"][0]["haveWeapon"] = false;
    CameraWorld w(rig);
    w.frames(5);
    w.tap_toggle();
    w.input().hold({.aim = true});
    // Well past the 0.5 s that the rifle needs, so staying in third person is not just a gun that
    // is not ready yet.
    w.seconds(1);
    EXPECT_EQ(w.weapons().current(), nullptr);
    EXPECT_TRUE(w.cc().thirdPersonActive);
    EXPECT_FALSE(w.cc().tpScopeState);
}

TEST(CameraRig, TheCameraAnimationEndsOnlyWithAnAnimatorThatSaysSo) {
    for (bool animator : {false, true}) {
        SCOPED_TRACE(animator);
        Json rig = camera_rig();
        if (animator)
            rig[0]["children"][1]["children"][0]["components"].push_back(
                {{"type", "Animator"}, {"controller", asset("data/camera_animator.json")}});
        CameraWorld w(rig);
        // A marker set by hand: it shows whether the end of the animation clears the angles.
        // Without an animator nothing reports an end, so they must stay.
        w.cc().CameraAnglesAnim = {1, 2, 3};
        w.seconds(1.2);  // one pass of its one-second state
        EXPECT_EQ(w.cc().CameraAnglesAnim, animator ? Vec3{} : (Vec3{1, 2, 3}));
    }
}

TEST(CameraRig, InvertedLimitsAreSwappedWithOneErrorAndTheSphereMustBeReal) {
    Json rig = camera_rig();
    // A reference into the rig, to the controller behind the Camera component. The sphere cases
    // further down change the same rig through it.
    Json& cc = rig[0]["children"][1]["children"][0]["components"][1];
    cc["minZoom"] = 10;
    cc["maxZoom"] = 1.45;
    cc["verticalMin"] = 85;
    cc["verticalMax"] = -25;
    CameraWorld w(rig);
    w.frame();
    // The pairs are exchanged, not clamped, so both of the level's numbers remain in use: 10 and
    // 1.45 become 1.45 and 10.
    EXPECT_EQ(w.cc().minZoom, 1.45f);
    EXPECT_EQ(w.cc().maxZoom, 10.f);
    EXPECT_EQ(w.cc().verticalMin, -25.f);
    EXPECT_EQ(w.cc().verticalMax, 85.f);
    EXPECT_TRUE(w.logged("minZoom 10.000000 is above maxZoom 1.450000; swapped"));
    EXPECT_TRUE(w.logged("verticalMin 85.000000 is above verticalMax -25.000000; swapped"));

    // Inverted limits can be repaired and only log an error, but a radius of zero or less has no
    // sensible replacement, so loading must fail. The rig still has its inverted limits here.
    for (double radius : {0.0, -0.3}) {
        cc["sphereSizeTpCol"] = radius;
        try {
            // Loading happens in the constructor, so the next line is reached only if the bad
            // radius was accepted.
            CameraWorld bad(rig);
            ADD_FAILURE() << "a sphere of " << radius << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("sphereSizeTpCol"), std::string::npos) << e.what();
        }
    }
}

TEST(CameraRig, DeadThePlayersViewIsLeftToTheFallToTheGround) {
    CameraWorld w;
    w.seconds(1);
    w.player().ApplyDamage(500, {}, false);
    w.seconds(1);
    // The view dropped to the dead camera height and stayed there.
    EXPECT_NEAR(w.rig().position().y, w.player().deadCameraHeight, 0.01f);
}

// Comfort: each setting reaches exactly its term, and off means off.
TEST(Comfort, EachSettingScalesItsOwnTermAndOffMeansOff) {
    // One set of measurements from one scripted walk. Starting at zero suits the running maximum
    // of the bob and the running minimum of the dip.
    struct Run {
        float bob_y = 0;  // largest head-bob height while walking
        float roll = 0;   // roll while strafing
        float dip = 0;    // lowest dip handed to the gun after a jump
        float yaw = 0;    // after 10 frames of 3 degrees
        float pitch = 0;  // after 10 frames of 2 degrees up
        float fov = 0;
    };
    // Each call plays the same script in a new world, so a difference between two results comes
    // from the setting alone.
    auto run = [](Comfort c, float v) {
        CameraWorld w;
        // InvertY with 0 stands for no change at all: nothing is set, and the run shows the
        // defaults.
        if (c != Comfort::InvertY || v != 0) {
            EXPECT_TRUE(w.comfort().set(c, v));
        }
        Run r;
        w.input().hold({.move = Vec2{0, 1}});
        w.seconds(1.5);
        for (int i = 0; i < 60; ++i) {
            w.frame();
            // Measured from dampOrg, so that the height of the eyes does not count as bob.
            r.bob_y = std::max(r.bob_y, w.cam().position().y - w.cc().dampOrg);
        }
        w.input().hold({.move = Vec2{1, 0}});
        w.seconds(1);
        r.roll = roll_of(w.cam().local_rotation());
        // The strafe ends with the jump, and the jump key is down for a single frame so that one
        // landing is measured.
        w.input().hold({.move = Vec2{0, 0}, .jump = true});
        w.frame();
        w.input().hold({.jump = false});
        for (int i = 0; i < 60; ++i) {
            w.frame();
            r.dip = std::min(r.dip, w.aim().jumpOffset);
        }
        // The script so far may have left the view turned, so only the change from here is
        // reported.
        const float yaw0 = w.look().yaw, pitch0 = w.look().pitch;
        w.input().hold({.look = Vec2{3, 2}});
        w.frames(10);
        r.yaw = w.look().yaw - yaw0;
        r.pitch = w.look().pitch - pitch0;
        r.fov = w.get<Camera>("/Player/PlayerCamera/Main Camera").fieldOfView;
        return r;
    };
    const Run base = run(Comfort::InvertY, 0);  // the defaults
    EXPECT_GT(base.bob_y, 0.01f);
    EXPECT_LT(base.roll, -1.f);
    EXPECT_LT(base.dip, -0.04f);
    EXPECT_NEAR(base.yaw, 30, 1e-3f);
    EXPECT_NEAR(base.pitch, 20, 1e-3f);
    EXPECT_EQ(base.fov, 60);

    const Run no_bob = run(Comfort::HeadBob, 0);
    EXPECT_NEAR(no_bob.bob_y, 0, 1e-5f);
    // Compared exactly: the frames repeat identically, so a setting that leaked into another term
    // would show even as a tiny difference.
    EXPECT_EQ(no_bob.dip, base.dip);
    const Run no_roll = run(Comfort::CameraRoll, 0);
    EXPECT_NEAR(no_roll.roll, 0, 0.05f);  // what is left is the walk's own bob
    EXPECT_EQ(no_roll.dip, base.dip);
    const Run no_dip = run(Comfort::LandingDip, 0);
    EXPECT_EQ(no_dip.dip, 0);
    EXPECT_EQ(no_dip.bob_y, base.bob_y);
    const Run fast = run(Comfort::LookSensitivity, 2);
    // Twice the sensitivity doubles both axes, 30 to 60 and 20 to 40, whereas inverting below
    // flips the pitch and leaves the yaw alone.
    EXPECT_NEAR(fast.yaw, 60, 1e-3f);
    EXPECT_NEAR(fast.pitch, 40, 1e-3f);
    const Run inverted = run(Comfort::InvertY, 1);
    EXPECT_NEAR(inverted.pitch, -20, 1e-3f);
    EXPECT_NEAR(inverted.yaw, 30, 1e-3f);
    EXPECT_EQ(run(Comfort::FieldOfView, 90).fov, 90);
}

TEST(Comfort, AimSensitivityAppliesOnlyWhileAiming) {
    CameraWorld w;
    ASSERT_TRUE(w.comfort().set(Comfort::AimSensitivity, 0.5f));
    w.input().hold({.look = Vec2{3, 0}});
    w.frames(10);
    EXPECT_NEAR(w.look().yaw, 30, 1e-3f);
    w.input().hold({.aim = true});
    w.frames(10);
    // The first ten frames give 30 degrees; the ten while aiming give 3 x 0.5 each, another 15.
    EXPECT_NEAR(w.look().yaw, 45, 1e-3f);
}

TEST(Comfort, TheFileSetsDefaultsStoredKeysWinAndBadValuesAreRefused) {
    CameraWorld w;
    // Opened on this world's own data folder, so that the keys written below stay within the test.
    w.host.service<persist::Storage>().open(w.data_dir);
    ComfortSettings& c = w.comfort();
    persist::Settings s = persist::Settings::defaults();
    // Only two keys are overridden; the others keep their defaults, such as the field of view of
    // 60 checked later.
    s.merge_json_overrides({{"comfort", {{"head_bob", 0.5}, {"invert_y", true}}}});
    c.apply_settings(s);
    EXPECT_EQ(c.head_bob(), 0.5f);
    EXPECT_TRUE(c.invert_y());

    // A settings screen's choice is stored and outlives the session's defaults.
    EXPECT_TRUE(c.set(Comfort::HeadBob, 0));
    // A refused value changes nothing, which the 60 after the refresh confirms.
    EXPECT_FALSE(c.set(Comfort::FieldOfView, 179));
    EXPECT_EQ(w.host.service<persist::Storage>().prefs().get_float("CameraHeadBob", -1), 0);
    // Reads the stored keys again: the stored 0 has to beat the 0.5 that the settings gave as the
    // session's default.
    c.refresh();
    EXPECT_EQ(c.head_bob(), 0);
    EXPECT_EQ(c.field_of_view(), 60);

    // A stored value out of its limits is reported and left alone; the default stands in.
    w.host.service<persist::Storage>().prefs().set_float("CameraRoll", 7);
    c.refresh();
    EXPECT_EQ(c.camera_roll(), 1);
    EXPECT_TRUE(w.logged("stored CameraRoll 7.000000 is outside its limits"));
    EXPECT_EQ(w.host.service<persist::Storage>().prefs().get_float("CameraRoll"), 7);

    persist::Settings bad = persist::Settings::defaults();
    bad.merge_json_overrides({{"comfort", {{"field_of_view", 10.0}}}});
    // The bad file is refused as a whole by an exception, and the value in use before it must
    // survive.
    EXPECT_THROW(c.apply_settings(bad), persist::SettingsError);
    EXPECT_EQ(c.field_of_view(), 60);
}

TEST(CameraRig, TheLevelTemplateWiresTheCameraIntoThePlayer) {
    Json obj = asset("templates/Player.json").at("object");
    for (Json& child : obj["children"]) {  // the gun save loader belongs to the store
        if (child["name"] != "WeaponHolder") continue;
        // The rest of the holder has to stay as the template has it, so only this one component is
        // filtered out.
        Json kept = Json::array();
        for (Json& c : child["components"])
            if (c["type"] != "SelectinSave") kept.push_back(c);
        child["components"] = kept;
    }
    // The controller's contents are put in place directly, in the same form as in the animator
    // test above.
    for (Json& child : obj["children"])
        if (child["name"] == "PlayerCamera")
            for (Json& c : child["children"][0]["components"])
                if (c["type"] == "Animator") c["controller"] = asset("data/camera_animator.json");
    CameraWorld w(Json::array({obj}));
    w.frame();
    CameraControl& c = w.cc();
    EXPECT_EQ(c.playerObj.get(), &w.body());
    EXPECT_EQ(c.weaponObj.get(), &w.at("/Player/WeaponHolder"));
    EXPECT_EQ(c.MouseLookComponent.get(), &w.look());
    EXPECT_NE(c.GunSwayComponent.get(), nullptr);
    EXPECT_NE(c.CamAndWeapAnimsComponent.get(), nullptr);
    EXPECT_NE(c.AnimatorComponent.get(), nullptr);
    EXPECT_EQ(c.InputComponentName(), "InputState");
    EXPECT_TRUE(w.player().topLevel);
    EXPECT_FALSE(w.look().followHead);
    // Neither the player's own layer nor the damageable one blocks the view.
    EXPECT_EQ(c.clipMask & ((1u << 11) | (1u << 13)), 0u);
    // An empty mask would pass the check above and yet let the camera go through walls.
    EXPECT_NE(c.clipMask, 0u);
    EXPECT_TRUE(c.allowThirdPerson && c.allowFirstPerson);
    // A gun with such a sight would drop the camera to first person on aiming, so each of the six
    // slots is checked.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(w.weapons().weapon_at(i), nullptr);
        EXPECT_FALSE(w.weapons().weapon_at(i)->firstPersonSight);
    }
    EXPECT_FALSE(w.logged("", LogLevel::Error));
}

}  // namespace
}  // namespace gw::test
