// A menu scene whose screen or dialog references are missing, misspelt or name the wrong kind of
// object is refused at load with its file and the field, where it used to crash when the screen
// started or a button was pressed: the shipped menus with one field changed at a time.
#include "core/scene_names.h"
#include "tests/support/case_name.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/scene_document.h"

using nlohmann::json;

namespace {

// Every row of the table below becomes a test of its own, and GetParam() hands it the one field to
// change. MenuFixture already brings googletest's Test base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MenuSceneChecks : public MenuFixture, public ::testing::WithParamInterface<FieldChange> {};

// The body asserts nothing itself, so the comparison with the row's expected message rests with
// LoadChanged. A row is judged by its last column, where an empty string stands for an optional
// field whose scene must still load.
TEST_P(MenuSceneChecks, ABrokenReferenceIsRefusedAndAnOptionalOneLoads) {
  // Frames run when the changed scene did load, because a null that the load accepts could still
  // fail once the screen's behaviours start and tick. After a refusal there is no changed screen
  // to step.
  if (LoadChanged(Engine(), GetParam())) Frames(2);
}

// Short names for the scene column of the table. The object named in a row has to exist in that
// row's scene, so the two columns change together.
constexpr const char* Menu = SceneNames::MainMenu;
constexpr const char* Stages = SceneNames::StageSelect;
constexpr const char* Levels = SceneNames::LevelSelect;

// A row reads: label, scene, object, component, field, new value, expected message. std::nullopt
// takes the field out and nullptr leaves it present but null; a required reference gives the same
// kind of message for both. List positions in messages count from 0, so "/3" is the fourth stage
// button, while "button 1" in the row of repeats is the first entry. That row holds twelve names
// so that it passes the length check and reaches the check for repeats. Labels must stay distinct,
// since CaseName makes the test names from them and googletest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(
    Changes, MenuSceneChecks,
    ::testing::Values(
        FieldChange{"about dialog taken out", Menu, "MainMenuCanvas", "MenuBehaviour", "AboutDialog", std::nullopt,
                    ": required: the name of an object with AboutDialogBehaviour"},
        FieldChange{"rate prompt misspelt", Menu, "MainMenuCanvas", "MenuBehaviour", "RateNagDialog", "RateNagDialgo",
                    ": no object named \"RateNagDialgo\""},
        FieldChange{"options naming the message dialog", Menu, "MainMenuCanvas", "MenuBehaviour", "OptionsDialog",
                    "MessageDialog", ": object \"MessageDialog\" lacks what the field needs: OptionsDialogBehaviour"},
        FieldChange{"message dialog null", Menu, "MainMenuCanvas", "MenuBehaviour", "MessageDialog", nullptr,
                    ": required: the name of an object with MessageDialogBehaviour"},
        FieldChange{"sign-in button taken out", Menu, "MainMenuCanvas", "MenuBehaviour", "SignInButton", std::nullopt,
                    ": required: the name of an object"},
        FieldChange{"loading image taken out", Menu, "MainMenuCanvas", "MenuBehaviour", "LoadingImage", std::nullopt,
                    ": required: the name of an object with Image"},
        FieldChange{"sound toggle cleared", Menu, "OptionsDialog", "OptionsDialogBehaviour", "SoundToggle", nullptr,
                    ": required: the name of an object with Toggle"},
        FieldChange{"message header cleared", Menu, "MessageDialog", "MessageDialogBehaviour", "HeaderText", nullptr,
                    ""},
        FieldChange{"three stage buttons", Stages, "StageSelectCanvas", "StageSelectCanvasBehaviour",
                    "StageSelectButtons", json{"StageButton1", "StageButton2", "StageButton3"},
                    ": expected 4 names, found 3"},
        FieldChange{"a stage button naming the main-menu button", Stages, "StageSelectCanvas",
                    "StageSelectCanvasBehaviour", "StageSelectButtons",
                    json{"StageButton1", "StageButton2", "StageButton3", "MainMenuButton"},
                    "/3: object \"MainMenuButton\" lacks what the field needs: StageSelectBehaviour"},
        FieldChange{"stage 5", Stages, "StageButton4", "StageSelectBehaviour", "Stage", 5,
                    ": expected a stage number from 1 to 4"},
        FieldChange{"stage lock cleared", Stages, "StageButton2", "StageSelectBehaviour", "LockImage", nullptr,
                    ": required: the name of an object with Image"},
        FieldChange{"eleven level buttons", Levels, "LevelSelectCanvas", "LevelSelectCanvasBehaviour",
                    "LevelSelectButtons",
                    json{"LevelButton1", "LevelButton2", "LevelButton3", "LevelButton4", "LevelButton5", "LevelButton6",
                         "LevelButton7", "LevelButton8", "LevelButton9", "LevelButton10", "LevelButton11"},
                    ": expected 12 names, found 11"},
        FieldChange{
            "twelve level buttons naming one", Levels, "LevelSelectCanvas", "LevelSelectCanvasBehaviour",
            "LevelSelectButtons",
            json{"LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1",
                 "LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1", "LevelButton1"},
            "/1: names the object of button 1 again"},
        FieldChange{"next stage naming the stage title", Levels, "LevelSelectCanvas", "LevelSelectCanvasBehaviour",
                    "NextStageButton", "StageText", ": object \"StageText\" lacks what the field needs: Button"},
        FieldChange{"stage title naming a button", Levels, "LevelSelectCanvas", "LevelSelectCanvasBehaviour",
                    "StageText", "NextStageButton", ": object \"NextStageButton\" lacks what the field needs: Text"},
        FieldChange{"two won stars", Levels, "LevelButton1", "LevelSelectBehaviour", "StarOnImages",
                    json{"StarOn0", "StarOn1"}, ": expected 3 names, found 2"}),
    CaseName());

}  // namespace
