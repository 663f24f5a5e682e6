// The designer's uploads: one level at every save, every stored level 1…250 from the menu with
// its marks, against a recording server and against the game's own backend; and the developer
// page with its level buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/json/Json.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/core/SceneLoadingController.h"
#include "game/editor/DevPageLevelElement.h"
#include "game/editor/DevPagePopup.h"
#include "game/editor/EditorUI.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/editor/LevelEditorController.h"
#include "game/editor/LevelEditorTile.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/UserController.h"
#include "game/ui/PopupController.h"
#include "protocol/EditorDTO.h"
#include "tests/game/backend/BackendTestSupport.h"

using namespace orbit;
using backend_tests::BackendServer;
using backend_tests::GameWithBackend;
using testing_support::ReceivedRequest;
using testing_support::TestHttpServer;
using namespace std::chrono_literals;

namespace {

// Writes the stored JSON by hand, because the tests compare whole strings and so also pin the
// order of the keys. RecordText(3, 7) gives
// {"level":3,"version":0,"blocks":[{"x":1,"y":2,"type":0,"health":7}]}: one brick on column 1, row
// 2 with 7 points. Varying only the points is enough to tell two versions of a level apart.
std::string RecordText(int level, int health) {
    return R"({"level":)" + std::to_string(level) +
           R"(,"version":0,"blocks":[{"x":1,"y":2,"type":0,"health":)" + std::to_string(health) + "}]}";
}

// The game at the designer's menu, its backend client aimed at `baseUrl`.
struct Designer {
    GameWithBackend game;
    // Null until Enter has found it; Open and Marks use it without a check, so Enter has to come
    // first.
    LevelDesignerSceneController* designer = nullptr;

    // The key goes onto the network client once the game exists and before a test sends a request.
    // By default it is the one the test backend is known by, so a refusal has to be provoked by
    // setting another.
    explicit Designer(const std::string& baseUrl, const std::string& adminKey = BackendServer::kAdminKey)
        : game(baseUrl) {
        game.network()->AdminKey = adminKey;
    }
    // Both levels are static and outlive the game, so without this reset the next test in the
    // process would start with a level still marked as open.
    ~Designer() {
        LevelDesignerSceneController::EditorLevel = 0;
        GamePlaySceneController::EditorLevel = 0;
    }
    engine::KeyValueStore& Store() { return *engine::DeviceStore::Get(); }
    // An ASSERT in here leaves only Enter, not the test that called it, which would go on with a
    // null designer. Levels put into the store beforehand are what the upload finds; only the name
    // field is filled, and no level is opened.
    void Enter(const std::string& name = "designer") {
        ControllerManager::Instance()->SceneLoadingController->OpenScene("LevelDesigner");
        ASSERT_TRUE(game.game().RunUntilScene("LevelDesigner"));
        game.game().Seconds(0.6);
        designer = game.engine().FindObjectOfType<LevelDesignerSceneController>();
        ASSERT_NE(designer, nullptr);
        designer->UsernameInputField->SetText(name);
    }
    // Goes through the menu's own text field and button handler, so the number passes the same
    // checks as one typed by a player.
    void Open(int level) {
        designer->LevelInputField->SetText(std::to_string(level));
        designer->OnOpenLevelClicked();
        game.game().app().Frame();
    }
    // Compares all three objects at once, so a mark left over from an earlier request fails the
    // test as much as a missing one.
    bool Marks(bool loader, bool success, bool fail) const {
        return designer->UploadLoader->activeSelf() == loader &&
               designer->UploadSuccessImage->activeSelf() == success &&
               designer->UploadFailImage->activeSelf() == fail;
    }
};

// An ASSERT cannot be used in a function that returns a value, hence the EXPECT and an empty
// request as the fallback. The caller's check on the number of entries then stops the test before
// it indexes into the list.
SaveEditorLevelRequestDTO Sent(const ReceivedRequest& request) {
    auto parsed = engine::json::FromJson<SaveEditorLevelRequestDTO>(request.body);
    EXPECT_TRUE(parsed.ok()) << request.body;
    return parsed.ok() ? *parsed : SaveEditorLevelRequestDTO{};
}

}  // namespace

// The levels are stored out of order, with one number just below the range and one just above it.
// As text "Level-12" sorts before "Level-3", so getting 3 and then 12 shows that the order is by
// number.
TEST(DesignerUpload, AllStoredLevelsOneToTwoFiftyGoInOneRequestInOrder) {
    TestHttpServer server;
    Designer d(server.BaseUrl());
    d.Store().SetString("Level-12", RecordText(12, 5));
    d.Store().SetString("Level-3", RecordText(3, 7));
    d.Store().SetString("Level-251", RecordText(251, 1));
    d.Store().SetString("Level-0", RecordText(0, 1));
    d.Enter("ann");
    // Opened before the click, so that the line written for each uploaded level is caught.
    engine::LogCapture log;
    d.designer->OnUploadAllLevelsClicked();
    EXPECT_TRUE(d.Marks(true, false, false)) << "the loader shows while the request is out";
    // The loader going off is the sign that the answer has been handled; the result marks mean
    // nothing before that.
    ASSERT_TRUE(d.game.Pump([&] { return !d.designer->UploadLoader->activeSelf(); }));
    EXPECT_TRUE(d.Marks(false, true, false));

    const auto requests = server.Requests();
    // This has to be an ASSERT, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/adminPanel/saveEditorLevels");
    const SaveEditorLevelRequestDTO sent = Sent(requests[0]);
    EXPECT_EQ(sent.username, "ann");
    ASSERT_EQ(sent.data.size(), 2u);
    EXPECT_EQ(sent.data[0].level, 3);
    EXPECT_EQ(sent.data[1].level, 12);
    EXPECT_EQ(sent.data[0].GetLevelJson(), RecordText(3, 7)) << "levelData is the stored text, Base64";
    EXPECT_EQ(sent.data[1].GetLevelJson(), RecordText(12, 5));
    EXPECT_TRUE(log.Contains("Level 3 uploaded"));
    EXPECT_TRUE(log.Contains("Level 12 uploaded"));
    EXPECT_FALSE(log.Contains("Level 251 uploaded"));
    EXPECT_FALSE(log.Contains("Level 0 uploaded"));
    EXPECT_EQ(d.Store().GetString("Level-3"), RecordText(3, 7)) << "uploading changes nothing stored";
}

// Every request is answered with status 401 until the handler is swapped further down, so the fail
// mark here comes from an answer that did arrive.
TEST(DesignerUpload, WithNothingStoredAnEmptyListIsStillSentAndARefusalShowsTheFailMark) {
    TestHttpServer server([](const ReceivedRequest&) {
        testing_support::CannedResponse refused;
        refused.status = 401;
        return refused;
    });
    Designer d(server.BaseUrl());
    d.Enter();
    d.designer->OnUploadAllLevelsClicked();
    ASSERT_TRUE(d.game.Pump([&] { return !d.designer->UploadLoader->activeSelf(); }));
    EXPECT_TRUE(d.Marks(false, false, true));
    ASSERT_EQ(server.RequestCount(), 1u);
    // The body must carry the key with an empty array, not leave the key out.
    EXPECT_NE(server.Requests()[0].body.find(R"("data":[])"), std::string::npos) << server.Requests()[0].body;

    // Without a usable designer name nothing goes out, and the menu says why.
    d.designer->UsernameInputField->SetText("ab");
    // The name is checked before the marks are touched or a request is built, which is why the old
    // fail mark survives this click.
    d.designer->OnUploadAllLevelsClicked();
    EXPECT_EQ(d.designer->ErrorText->text, "Kisa kullanici adi");
    EXPECT_TRUE(d.Marks(false, false, true)) << "the last answer's mark stays";
    // Gives a request sent by mistake the time to reach the server before the count is read again.
    d.game.game().Seconds(0.2);
    EXPECT_EQ(server.RequestCount(), 1u);
    d.designer->UsernameInputField->SetText("designer");

    // Another try clears the old mark first.
    server.SetHandler([](const ReceivedRequest&) { return testing_support::CannedResponse{}; });
    // The handler was swapped on the running server, so the same game now gets a default answer,
    // which counts as a success.
    d.designer->OnUploadAllLevelsClicked();
    EXPECT_TRUE(d.Marks(true, false, false));
    ASSERT_TRUE(d.game.Pump([&] { return !d.designer->UploadLoader->activeSelf(); }));
    EXPECT_TRUE(d.Marks(false, true, false));
}

// A save drives none of the menu's marks that this test could wait for, so it watches the
// breadcrumbs for the response instead.
TEST(DesignerUpload, EverySaveUploadsThatLevelWithoutWaiting) {
    TestHttpServer server;
    Designer d(server.BaseUrl());
    d.Enter("bea");
    d.Open(40);
    auto* editor = d.game.engine().FindObjectOfType<EditorUI>();
    auto* grid = d.game.engine().FindObjectOfType<LevelEditorController>();
    // Takes away whatever level 40 opened with, so that the exact text expected below can hold one
    // brick only.
    grid->Clear();
    grid->PlaceBlock(grid->GetTile(1, 2), BlockType::Brick, 1);
    // Emptied just before the save, so that only a response arriving after it can end the wait.
    engine::Breadcrumbs::Clear();
    editor->OnSaveClicked();
    ASSERT_TRUE(d.game.Pump([&] {
        const auto crumbs = engine::Breadcrumbs::Recent();
        return std::find(crumbs.begin(), crumbs.end(), "SaveEditorLevelResponse") != crumbs.end();
    }));
    // Counts from the start of the test, so it also shows that opening level 40 sent nothing.
    ASSERT_EQ(server.RequestCount(), 1u);
    const SaveEditorLevelRequestDTO sent = Sent(server.Requests()[0]);
    EXPECT_EQ(sent.username, "bea");
    ASSERT_EQ(sent.data.size(), 1u);
    EXPECT_EQ(sent.data[0].level, 40);
    EXPECT_EQ(sent.data[0].GetLevelJson(), d.Store().GetString("Level-40"));
    // Written out in full to pin the format the editor stores; it is the same text that
    // RecordText(40, 1) builds.
    EXPECT_EQ(d.Store().GetString("Level-40"),
              R"({"level":40,"version":0,"blocks":[{"x":1,"y":2,"type":0,"health":1}]})");
}

TEST(DesignerUpload, TheBackendStoresWhatUploadAllSentAndGivesTheSameRecordsBack) {
    BackendServer server;
    ASSERT_TRUE(server.running()) << server.error() << " (build the orbit-rush-server target)";
    Designer d(server.BaseUrl());
    d.Store().SetString("Level-3", RecordText(3, 7));
    d.Store().SetString("Level-12", RecordText(12, 5));
    d.Store().SetString("Level-251", RecordText(251, 1));
    d.Enter("cid");
    d.designer->OnUploadAllLevelsClicked();
    ASSERT_TRUE(d.game.Pump([&] { return !d.designer->UploadLoader->activeSelf(); }));
    EXPECT_TRUE(d.Marks(false, true, false));

    // Filled by the callback, which runs while Pump drives the game. It is captured by reference
    // and so has to outlive that wait.
    std::optional<GetEditorLevelResponseDTO> back;
    d.game.network()->GetEditorLevelRequest("cid", [&](const GetEditorLevelResponseDTO& a) { back = a; });
    ASSERT_TRUE(d.game.Pump([&] { return back.has_value(); }));
    ASSERT_TRUE(back->success);
    // The records are sorted before the comparison, so the order of the backend's answer does not
    // matter. An entry that cannot be decoded turns into "?" and shows up as a plain mismatch.
    std::vector<std::pair<int, std::string>> got;
    for (const auto& entry : back->levelArray)
        got.emplace_back(entry.level, entry.GetLevelJson().value_or("?"));
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<int, std::string>> expected = {{3, RecordText(3, 7)},
                                                               {12, RecordText(12, 5)}};
    EXPECT_EQ(got, expected) << "level 251 is never uploaded";

    // A wrong administrator key is refused: the fail mark.
    d.game.network()->AdminKey = "wrong";
    // The client uses the key it holds at the time of the request, so changing the field is
    // enough. The success mark of the first upload has to be gone as well.
    d.designer->OnUploadAllLevelsClicked();
    ASSERT_TRUE(d.game.Pump([&] { return !d.designer->UploadLoader->activeSelf(); }));
    EXPECT_TRUE(d.Marks(false, false, true));
}

TEST(DevPage, EightLevelButtonsEachStartTheMatchOfThePlayersLevel) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // Level 4 differs from the level on the button pressed below, so the match that starts tells
    // which of the two was used.
    ControllerManager::Instance()->UserController->SetUserLevel(4);
    PopupController* popups = ControllerManager::Instance()->PopupController;
    popups->ShowDevPagePopup();
    game.Seconds(0.5);
    auto* page = dynamic_cast<DevPagePopup*>(popups->activePopup());
    ASSERT_NE(page, nullptr);
    std::vector<DevPageLevelElement*> elements;
    // Children without the element component are skipped; the rest must already stand in level
    // order, since they are checked by index.
    for (engine::Transform* child : page->ContentArea->children())
        if (auto* element = child->gameObject()->GetComponent<DevPageLevelElement>())
            elements.push_back(element);
    ASSERT_EQ(elements.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(elements[i]->level(), i + 1);
        EXPECT_EQ(elements[i]->ButtonText->text, "Level " + std::to_string(i + 1));
    }
    // Index 6 is the button "Level 7", while the player stands at level 4.
    elements[6]->gameObject()->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(page->CanvasGroup->interactable) << "nothing more can be pressed";
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    game.app().Frame();
    auto* driver = game.engine().FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->currentLevel(), 4) << "the player's own level, not the button's";
}

TEST(DevPage, CloseTakesThePageAway) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    PopupController* popups = ControllerManager::Instance()->PopupController;
    popups->ShowDevPagePopup();
    game.Seconds(0.5);
    ASSERT_TRUE(popups->IsPopupActive());
    // Click returns false when a button takes no click, so this also shows that the close button
    // can be pressed.
    ASSERT_TRUE(game.engine().Find("DevPageCloseButton")->GetComponent<engine::Button>()->Click());
    game.Seconds(1.0);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_EQ(game.engine().activeScene(), "MenuScene");
}

// The inner block destroys the first game before the second is built, so only the backend can
// carry the records across.
TEST(DesignerDownload, LevelsUploadedFromOneDeviceComeDownIntoAFreshOneAfterAConfirmation) {
    BackendServer server;
    ASSERT_TRUE(server.running()) << server.error() << " (build the orbit-rush-server target)";
    {
        Designer first(server.BaseUrl());
        first.Store().SetString("Level-3", RecordText(3, 7));
        first.Store().SetString("Level-12", RecordText(12, 5));
        first.Enter("dee");
        first.designer->OnUploadAllLevelsClicked();
        ASSERT_TRUE(first.game.Pump([&] { return !first.designer->UploadLoader->activeSelf(); }));
        ASSERT_TRUE(first.Marks(false, true, false));
    }
    Designer fresh(server.BaseUrl());
    // The 99 points differ from the 5 uploaded, which makes it visible when the stored record is
    // replaced.
    fresh.Store().SetString("Level-12", RecordText(12, 99));
    fresh.Enter("dee");
    fresh.designer->OnDownloadAllLevelsClicked();
    EXPECT_TRUE(fresh.designer->DownloadLoader->activeSelf());
    ASSERT_TRUE(fresh.game.Pump([&] { return fresh.designer->DownloadConfirmPanel->activeSelf(); }));
    EXPECT_FALSE(fresh.designer->DownloadLoader->activeSelf());
    // Levels 3 and 12 arrive and only 12 is stored here, hence 2 and 1. A count of 2 replaced
    // levels would mean that the first device's store had leaked into this one.
    EXPECT_EQ(fresh.designer->DownloadConfirmText->text, "Store 2 levels? 1 stored levels will be replaced.");
    EXPECT_EQ(fresh.Store().GetString("Level-12"), RecordText(12, 99)) << "nothing before the confirmation";
    // The levels are already on the device by now, so the result can be read at once without
    // pumping the game.
    fresh.designer->OnDownloadConfirmClicked();
    EXPECT_TRUE(fresh.designer->DownloadSuccessImage->activeSelf());
    EXPECT_EQ(fresh.Store().GetString("Level-3"), RecordText(3, 7));
    EXPECT_EQ(fresh.Store().GetString("Level-12"), RecordText(12, 5));
    EXPECT_EQ(LookUpLevel(3)->blocks[0].health, 7) << "the downloaded record is what the level plays";
}

TEST(DesignerDownload, BadEntriesAreSkippedWithAReasonAndNeverReplaceAStoredLevel) {
    // The server's handler reads this by reference, so it is declared first and destroyed last.
    GetEditorLevelResponseDTO answer;
    // One good entry and three that fail for different reasons: 6 has raw text where Base64
    // belongs, 7 decodes to something that is no record, and -2 holds a proper record under an
    // impossible number.
    answer.levelArray = {LevelEditorSaveDTO::From(5, RecordText(5, 8)),
                         {6, "%%% not base64 %%%"},
                         LevelEditorSaveDTO::From(7, "hello, not a level"),
                         LevelEditorSaveDTO::From(-2, RecordText(-2, 1))};
    TestHttpServer server([&](const ReceivedRequest&) {
        testing_support::CannedResponse reply;
        reply.body = engine::json::ToJson(answer);
        return reply;
    });
    Designer d(server.BaseUrl());
    // Levels 5, 6 and 7 all have a stored record, so a bad entry that replaced one would be
    // noticed.
    d.Store().SetString("Level-5", RecordText(5, 1));
    d.Store().SetString("Level-6", RecordText(6, 1));
    d.Store().SetString("Level-7", RecordText(7, 1));
    d.Enter("eve");
    engine::LogCapture log;
    d.designer->OnDownloadAllLevelsClicked();
    ASSERT_TRUE(d.game.Pump([&] { return d.designer->DownloadConfirmPanel->activeSelf(); }));
    // Levels 6 and 7 are stored too, but only entries that passed the checks are counted, which
    // leaves level 5 for both numbers.
    EXPECT_EQ(d.designer->DownloadConfirmText->text, "Store 1 levels? 1 stored levels will be replaced.");
    EXPECT_TRUE(log.Contains("Level 6 skipped: its data is not Base64"));
    EXPECT_TRUE(log.Contains("Level 7 skipped: not a level record"));
    EXPECT_TRUE(log.Contains("Level -2 skipped: not a level number"));
    // Three are counted as skipped, yet only the first reason is spelled out; the others are found
    // in the log.
    EXPECT_EQ(d.designer->StatusText->text,
              "1 levels downloaded, 3 skipped (Level 6 skipped: its data is not Base64)");

    // Cancelling stores nothing; confirming stores the good entry only.
    d.designer->OnDownloadCancelClicked();
    EXPECT_EQ(d.Store().GetString("Level-5"), RecordText(5, 1));
    // Cancelling gave up the downloaded levels, so they are fetched again before they can be
    // confirmed.
    d.designer->OnDownloadAllLevelsClicked();
    ASSERT_TRUE(d.game.Pump([&] { return d.designer->DownloadConfirmPanel->activeSelf(); }));
    d.designer->OnDownloadConfirmClicked();
    EXPECT_EQ(d.Store().GetString("Level-5"), RecordText(5, 8));
    EXPECT_EQ(d.Store().GetString("Level-6"), RecordText(6, 1));
    EXPECT_EQ(d.Store().GetString("Level-7"), RecordText(7, 1));
    // The doubled dash is what the prefix "Level-" followed by -2 would give.
    EXPECT_FALSE(d.Store().HasKey("Level--2"));

    // A backend that does not answer: the fail mark and nothing stored.
    server.Stop();
    d.designer->OnDownloadAllLevelsClicked();
    // The limit is set to 20 seconds here to leave the client room to give up on the connection.
    ASSERT_TRUE(d.game.Pump([&] { return d.designer->DownloadFailImage->activeSelf(); }, 20000ms));
    EXPECT_FALSE(d.designer->DownloadConfirmPanel->activeSelf());
    // Still the 8 points confirmed above: a failed download leaves the earlier one in place.
    EXPECT_EQ(d.Store().GetString("Level-5"), RecordText(5, 8));
}
