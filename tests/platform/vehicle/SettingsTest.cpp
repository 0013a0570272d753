/*
 * Checks how the cars' settings are loaded from content, shared and changed. Each engine has one
 * settings object: loading twice gives the same pointer, and the Vehicles service refers to that
 * object too. The tests on the fixture use the engine it has already set up, while the last test
 * builds an engine for each case, because the content directory goes in with the constructor's
 * settings. When content yields no settings object, the service falls back on defaults, so a null
 * load does not leave the cars without settings.
 */
#include <string>

#include "VehicleFixture.h"
#include "vehicle/VehicleSettings.h"

namespace vehicle_test {
namespace {

using vehicle::ControllerType;

class SettingsTest : public VehicleFixture {};

TEST_F(SettingsTest, OneSharedObjectPerEngineLoadedFromContent) {
    const auto settings = vehicle::loadSettings(engine_);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->controllerType, ControllerType::Keyboard);
    EXPECT_EQ(settings->selectedControllerIndex, 0);
    EXPECT_EQ(settings->mobileSteeringMode, vehicle::SteeringMode::Buttons);
    EXPECT_FLOAT_EQ(settings->maxCrashSoundVolume, 0.8f);
    EXPECT_EQ(vehicle::loadSettings(engine_), settings);
    EXPECT_EQ(&vehicles().settings(), settings.get());
}

TEST_F(SettingsTest, SwitchingTheControllerSetsTypeAndIndexAndAnnounces) {
    int heard = 0;
    vehicles().addListener([&heard] { ++heard; });
    vehicles().switchController(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(vehicles().settings().controllerType, ControllerType::Mobile);
    EXPECT_EQ(vehicles().settings().selectedControllerIndex, 1);

    // The index follows the type back to 0, while the listener's count stays at the 1 left by
    // switchController.
    vehicles().setControllerType(ControllerType::Keyboard);
    EXPECT_EQ(heard, 1) << "a plain write announces nothing";
    EXPECT_EQ(vehicles().settings().selectedControllerIndex, 0);
}

TEST(SettingsFilesTest, NoneWhenMissingOrNotVehicleSettings) {
    struct Case {
        const char* contentDir;  // under tests/content/vehicle/cases
        bool logged;
    };
    for (const Case c :
         {Case{"missing", false}, Case{"other_kind", false}, Case{"bad_value", true}}) {
        SCOPED_TRACE(c.contentDir);
        engine::EngineSettings s;
        s.contentDir = std::string(STUNTCAR_TEST_CONTENT_DIR) + "/vehicle/cases/" + c.contentDir;
        engine::Engine engine(s);
        std::vector<std::string> lines;
        engine.log().setEchoToStderr(false);
        engine.log().addSink([&lines](std::string_view line) { lines.emplace_back(line); });
        vehicle::installVehicle(engine);
        EXPECT_EQ(vehicle::loadSettings(engine), nullptr);
        // The sink was added before installVehicle, so the count covers both the installation and
        // the explicit load: the bad file is reported once in total, the other two cases not at
        // all.
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
        // The cars still have settings to read: defaults.
        EXPECT_EQ(engine.service<vehicle::Vehicles>().settings().controllerType,
                  ControllerType::Keyboard);
    }
}

}  // namespace
}  // namespace vehicle_test
