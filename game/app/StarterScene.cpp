// The starter scene: the controller registry with every long-lived controller, the loading
// screen, the start-up driver and the tween warm-up.
#include "game/app/StarterScene.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/LoadingUI.h"
#include "game/app/StarterOptimization.h"
#include "game/app/StarterSceneController.h"
#include "game/backend/NetworkController.h"
#include "game/backend/TimeController.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/TutorialController.h"
#include "game/look/Palette.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/ConfigController.h"
#include "game/profile/RecordStorage.h"
#include "game/profile/SettingsController.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "game/scenes/ProfileScenery.h"
#include "game/scenes/RegistryParts.h"
#include "game/scenes/SplashArt.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/CountryFlagController.h"
#include "game/social/FacebookController.h"
#include "game/social/FriendsController.h"
#include "game/social/LeaderboardController.h"
#include "game/social/MatchMakingController.h"
#include "game/social/RankController.h"
#include "game/ui/PopupController.h"

namespace orbit {

namespace {

// The backend client's view of the player's profile: the profile's controllers call the client,
// so the client reads them through these hooks instead of including them.
BackendHooks ProfileHooks(const ControllerManager& registry) {
    // The hooks hold these as plain pointers and own nothing. BuildRegistry puts the three
    // controllers on the same object as the client that uses them, which ties their lifetimes
    // together.
    UserController* users = registry.UserController;
    ConfigController* config = registry.ConfigController;
    AnalyticsController* analytics = registry.AnalyticsController;
    BackendHooks hooks;
    // The callbacks ask the controller at the moment of the call, so a user id, token or timeout
    // that changes after the start-up is picked up by the next request.
    hooks.userId = [users] { return users->GetUserId(); };
    hooks.sessionToken = [users] { return users->Token; };
    hooks.countryCode = [users] { return users->GetCountryCode(); };
    // LoginRequest sets the id before it calls this hook and the version after it, so neither is
    // filled in here.
    hooks.loginCredentials = [users](LoginRequestDTO& login) {
        login.password = users->GetCurrentUser().Password;
        login.isFbUser = users->GetCurrentUser().IsPasswordNew;
    };
    hooks.timeouts = [config] { return RequestTimeouts{config->ConnectionTimeout, config->Timeout}; };
    hooks.networkEvent = [analytics](const std::string& requestName, bool success, std::int32_t responseTime,
                                     const std::string& failReason) {
        analytics->SendNetworkEvent(requestName, success, responseTime, failReason);
    };
    // A null result from this function tells the client that it cannot sign, and SendSigned then
    // refuses the request.
    hooks.hash = &GetHashStringHelper;
    hooks.salt = &GetSalt;
    // Taken once as a value, where the callbacks above ask anew on every call.
    hooks.updateVersion = ConfigController::UpdateVersion;
    return hooks;
}

// The registry object is wired while inactive, so every controller's Awake sees its fields set.
void BuildRegistry(engine::Engine& e) {
    engine::GameObject* go = e.CreateGameObject("ControllerManager");
    go->SetActive(false);
    auto* registry = go->AddComponent<ControllerManager>();
    registry->AnalyticsController = go->AddComponent<orbit::AnalyticsController>();
    registry->FacebookController = go->AddComponent<orbit::FacebookController>();
    registry->FriendsController = go->AddComponent<orbit::FriendsController>();
    registry->UserController = go->AddComponent<orbit::UserController>();
    registry->MatchMakingController = go->AddComponent<orbit::MatchMakingController>();
    registry->NetworkController = go->AddComponent<orbit::NetworkController>();
    registry->SyncController = go->AddComponent<orbit::SyncController>();
    registry->ConfigController = go->AddComponent<orbit::ConfigController>();
    // Has to come after the user, config and analytics controllers are stored, because
    // ProfileHooks copies those three pointers out of the registry right away. A field filled in
    // later would not reach the hooks.
    registry->NetworkController->Hooks = ProfileHooks(*registry);
    // The config pointer itself is captured, not the registry, so this too needs the field above
    // to be set already.
    registry->InitConfiguration = [config = registry->ConfigController] { config->Init(); };
    registry->SceneLoadingController = go->AddComponent<orbit::SceneLoadingController>();
    registry->PopupController = go->AddComponent<orbit::PopupController>();
    registry->TimeController = go->AddComponent<orbit::TimeController>();
    registry->TutorialController = go->AddComponent<orbit::TutorialController>();
    registry->SettingsController = go->AddComponent<orbit::SettingsController>();
    registry->RankController = go->AddComponent<orbit::RankController>();
    registry->LeaderboardController = go->AddComponent<orbit::LeaderboardController>();
    registry->CountryFlagController = go->AddComponent<orbit::CountryFlagController>();
    registry->RankController->RankSprites = RankBadgeSprites();
    // The blocker and the two canvases below are children of the registry's object, which is still
    // inactive while they are being wired.
    registry->ConfigController->UpdateBlocker = BuildUpdateBlocker(e, go->transform());

    // Popups draw above every scene's HUD; the scene overlay above everything.
    engine::Canvas* popupCanvas =
        ui::MakeCanvas(e, "PopupCanvas", 50, palette::kReferenceResolution, go->transform());
    registry->PopupController->DarkImage =
        ui::MakeFullScreenImage(e, "PopupDarkImage", popupCanvas->transform(), palette::kPopupBackdrop);
    // The backdrop starts switched off, since a full-screen image left on would cover the scene
    // while no popup is open.
    registry->PopupController->DarkImage->gameObject()->SetActive(false);
    registry->PopupController->PopupCanvas = popupCanvas;
    // Both live on this object, so neither outlives the other.
    registry->SceneLoadingController->OnOverlayDark.Subscribe(
        [popups = registry->PopupController] { popups->CloseActivePopupImmediate(nullptr); });

    // Order 100, against 50 for the popups and 0 for the loading screen, so a scene change can
    // cover both.
    engine::Canvas* overlayCanvas =
        ui::MakeCanvas(e, "SceneLoadingCanvas", 100, palette::kReferenceResolution, go->transform());
    // The last byte of the colour is its alpha: at 0 the dark grey image begins fully transparent.
    registry->SceneLoadingController->DarkImage = ui::MakeFullScreenImage(
        e, "SceneDarkImage", overlayCanvas->transform(), engine::Color::FromBytes(35, 35, 35, 0));
    registry->SceneLoadingController->DarkImage->gameObject()->SetActive(false);

    // These three calls come before the activation below, so the components they put on the object
    // are in place by the time the controllers wake.
    AddServiceControllers(e, *go, *registry);
    AddGameplayControllers(e, *go, *registry);
    InstallPopupTemplates(e, *registry->PopupController);
    go->SetActive(true);
}

// The canvas stays inactive until LoadingUI has its four pointers, so its Awake can use them. The
// driver is created last, because it needs the finished LoadingUI to report to.
void BuildLoadingScreen(engine::Engine& e) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "LoadingCanvas", 0, palette::kLoadingReferenceResolution);
    canvas->gameObject()->SetActive(false);
    engine::Transform* root = canvas->transform();
    auto* splash = ui::MakeImage(e, "SplashImage", root, palette::kSplashDesignSize, palette::kBackground);
    splash->sprite = "splash";
    BuildSplashArt(e, splash->transform());
    // The track is 1280 wide and the bar inside it fills it from the left. A corner radius of 38
    // is about half the height of 76.5, which makes the ends nearly half circles.
    auto* barBack =
        ui::MakeImage(e, "LoadingBarBack", root, {1280, 76.5f}, palette::kBackgroundDeep, {0, -900});
    barBack->cornerRadius = 38;
    auto* bar = ui::MakeImage(e, "LoadingBar", barBack->transform(), {0, 76.5f}, palette::kAccent);
    bar->cornerRadius = 38;
    auto* barRect = ui::Rect(bar->gameObject());
    // Anchors and pivot sit at the middle of the left edge, so added width extends the bar to the
    // right only. It starts at width 0; at 640 it covers the left half of the 1280 track. With a
    // pivot of 0.5 it would also grow out past the left end.
    barRect->anchorMin = barRect->anchorMax = {0, 0.5f};
    barRect->pivot = {0, 0.5f};
    barRect->SetAnchoredPosition({0, 0});
    auto* text = ui::MakeText(e, "LoadingText", root, {400, 90}, "0%", 56, {0, -800});
    text->bold = true;

    auto* loading = canvas->gameObject()->AddComponent<LoadingUI>();
    loading->Canvas = ui::Rect(canvas->gameObject());
    loading->SplashImage = ui::Rect(splash->gameObject());
    loading->LoadingBar = barRect;
    loading->LoadingText = text;
    canvas->gameObject()->SetActive(true);

    // This object is active from the start, so the pointer is set only after the component exists.
    // That is early enough: the controller first reads LoadingUI in its ready routine, after
    // waiting two frames.
    engine::GameObject* driver = e.CreateGameObject("StarterSceneController");
    driver->AddComponent<StarterSceneController>()->LoadingUI = loading;
}

// The object is switched on last, so that the warm-up finds all four samples set; it skips the
// tween of one that is null.
void BuildTweenWarmUp(engine::Engine& e) {
    engine::GameObject* go = e.CreateGameObject("StarterOptimization");
    go->SetActive(false);
    auto* warmUp = go->AddComponent<StarterOptimization>();
    warmUp->TweenSample = e.CreateGameObject("TweenSample", go->transform())->transform();
    // Order -10 places this canvas below the loading canvas, which has order 0.
    engine::Canvas* canvas =
        ui::MakeCanvas(e, "TweenSampleCanvas", -10, palette::kReferenceResolution, go->transform());
    warmUp->TweenSample2 = ui::Rect(ui::MakeRect(e, "TweenSample2", canvas->transform(), {1, 1}));
    warmUp->TweenSample3 =
        ui::MakeImage(e, "TweenSample3", canvas->transform(), {1, 1}, engine::Color::Clear());
    // A sprite renderer needs no canvas, so this sample hangs from the object itself. It starts
    // clear, and the warm-up tween moves its colour to black.
    warmUp->TweenSample4 =
        e.CreateGameObject("TweenSample4", go->transform())->AddComponent<engine::SpriteRenderer>();
    warmUp->TweenSample4->color = engine::Color::Clear();
    go->SetActive(true);
}

}  // namespace

// The registry is built first because the start-up driver looks up ControllerManager::Instance()
// in its Start, and gives up with an error when there is none.
void BuildStarterScene(engine::Engine& e) {
    BuildRegistry(e);
    BuildLoadingScreen(e);
    BuildTweenWarmUp(e);
}

}  // namespace orbit
