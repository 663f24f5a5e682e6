// The popup registry: each popup is registered once under its name, whatever the order of the
// list, and a popup opened by name is made and set up from its own registration only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/ui/PopupController.h"

using namespace orbit;

namespace {

constexpr PopupName<> kPlainPopup{"PlainPopup"};
// The int is the value the popup's set-up takes, so opening it needs a level, as in
// Open(kLevelPopup, 9).
constexpr PopupName<int> kLevelPopup{"LevelPopup"};

// The game's popup list is not installed, so the registry starts empty and holds only what a test
// adds. There is no backdrop image either.
struct RegistryFixture : ::testing::Test {
    engine::Engine e;
    PopupController* popups = nullptr;

    RegistryFixture() {
        auto* go = e.CreateGameObject("Registry");
        popups = go->AddComponent<PopupController>();
        popups->PopupCanvas =
            e.CreateUIObject("PopupCanvas", go->transform())->AddComponent<engine::Canvas>();
    }

    template <class T>
    PopupTemplate Template(const std::string& name) {
        // The kind of popup and the object's name are chosen separately, so a test can tell by
        // Active() which template made the popup, whatever name it is registered under.
        return [this, name](engine::Transform* parent) -> Popup* {
            auto* go = e.CreateUIObject(name, parent);
            go->AddComponent<engine::CanvasGroup>();
            return go->AddComponent<T>();
        };
    }
    std::string Active() const {
        return popups->activePopup() ? popups->activePopup()->gameObject()->name : "";
    }
};

}  // namespace

TEST_F(RegistryFixture, APopupIsRegisteredOnceAndTheFirstRegistrationStays) {
    PopupRegistry& registry = popups->registry();
    engine::LogCapture log;
    EXPECT_TRUE(registry.Add(kPlainPopup, Template<Popup>("First")));
    // Differs from the first in both template and style, so the checks below show that neither
    // part of the second registration got through.
    EXPECT_FALSE(registry.Add(kPlainPopup, Template<Popup>("Second"), PopupStyle::Page));
    EXPECT_TRUE(log.Contains(engine::LogChannel::Error,
                             "Popup PlainPopup is registered twice; the first registration stays"));
    // A registration without a name is refused too, and the size stays at 1.
    EXPECT_FALSE(registry.Add(PopupRegistration{}));
    EXPECT_EQ(registry.size(), 1u);
    ASSERT_NE(registry.Find("PlainPopup"), nullptr);
    // Modal is the style a popup gets when none is given.
    EXPECT_EQ(registry.Find("PlainPopup")->style, PopupStyle::Modal);

    popups->Open(kPlainPopup);
    EXPECT_EQ(Active(), "First");
}

TEST_F(RegistryFixture, SwappingATemplateNeedsARegisteredPopupAndKeepsItsSetUp) {
    PopupRegistry& registry = popups->registry();
    EXPECT_FALSE(registry.SetTemplate("LevelPopup", Template<LevelEndPopup>("Stray")));
    EXPECT_EQ(registry.Find("LevelPopup"), nullptr) << "swapping registers nothing";

    // A popup may be registered without a template; its set-up is kept until SetTemplate supplies
    // one.
    ASSERT_TRUE(registry.Add(kLevelPopup, nullptr, &LevelEndPopup::ArrangePopup));
    ASSERT_TRUE(registry.SetTemplate("LevelPopup", Template<LevelEndPopup>("Level")));
    popups->Open(kLevelPopup, 9);
    auto* level = dynamic_cast<LevelEndPopup*>(popups->activePopup());
    ASSERT_NE(level, nullptr);
    // The 9 arrives through ArrangePopup, given at registration, so the swap replaced the maker
    // alone.
    EXPECT_EQ(level->arrangedLevel(), 9);
}

TEST_F(RegistryFixture, AnUnregisteredPopupLeavesTheOpenOneAloneAndSaysSo) {
    ASSERT_TRUE(popups->registry().Add(kPlainPopup, Template<Popup>("Plain")));
    popups->Open(kPlainPopup);
    // Drops the breadcrumbs left by opening the first popup, so that the check for none covers
    // only the failed request.
    engine::Breadcrumbs::Clear();
    engine::LogCapture log;
    popups->Open(kLevelPopup, 3);
    EXPECT_TRUE(log.Contains(engine::LogChannel::Error, "No popup is registered as LevelPopup"));
    EXPECT_TRUE(engine::Breadcrumbs::Recent().empty()) << "not even a close was asked for";
    // Longer than a close takes, so a close started by mistake would have removed the popup by
    // now.
    e.AdvanceSeconds(0.5, 0.01);
    EXPECT_EQ(Active(), "Plain");
}

TEST_F(RegistryFixture, ATemplateOfAnotherKindStillOpensUnsetWithAnError) {
    // The set-up works on a LevelEndPopup, but this template makes a plain Popup. The mismatch
    // shows only on opening, so Add still accepts it.
    ASSERT_TRUE(
        popups->registry().Add(kLevelPopup, Template<Popup>("NotALevelEnd"), &LevelEndPopup::ArrangePopup));
    engine::LogCapture log;
    popups->Open(kLevelPopup, 3);
    // The popup opens all the same; the level 3 is not handed over, and the error is the sign of
    // that.
    EXPECT_EQ(Active(), "NotALevelEnd");
    EXPECT_TRUE(
        log.Contains(engine::LogChannel::Error, "Popup template LevelPopup makes the wrong kind of popup"));
}
