// Every screen of the game at the common screen sizes, portrait, tall and landscape: each button
// and label lies inside the screen and inside the panel it sits on, its text fits its box, no two
// controls of one canvas overlap, and pictures and icons stay on screen. A control inside a
// scroll view counts only where the view shows it: across the scrolling axis it must fit the
// view, along it the view may cut it. Set PINSTRING_LAYOUT_SHOTS to a folder to also get a PNG
// of every screen checked. The daily puzzle's screens are checked too: the calendar, practice, a daily
// and a practice board in play and won, the daily one with its share toast showing, which must
// cover nothing else on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/i_clipper.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "flow/board_frame.h"
#include "flow/daily_calendar_screen.h"
#include "flow/daily_puzzle.h"
#include "flow/generated_board.h"
#include "flow/practice_screen.h"
#include "flow/toast.h"
#include "engine/scene/content.h"
#include "flow/end_screen.h"
#include "flow/illustration.h"
#include "flow/level_data.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "services/no_internet_hud.h"
#include "services/vela_wrapper.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct ScreenSize {
    int width, height;
};
std::ostream& operator<<(std::ostream& os, const ScreenSize& s) { return os << s.width << "x" << s.height; }

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 1.0f;  // pixels of rounding
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}
// Inside along one axis only (0 = x, 1 = y).
bool InsideAlong(const Rect& inner, const Rect& outer, int axis) {
    Rect a = inner, b = outer;
    if (axis == 0) {
        a.y = b.y = 0;
        a.height = b.height = 1;
    } else {
        a.x = b.x = 0;
        a.width = b.width = 1;
    }
    return Inside(a, b);
}
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Shows(const Rect& r) { return r.width > 1.5f && r.height > 1.5f; }
std::string Text(const Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

// The screen box of what a label draws: its laid-out lines, not its whole rectangle.
Rect InkBox(const engine::Text& text, const Rect& world) {
    const engine::TextLayoutResult& layout = text.Layout();
    const Rect local = text.rectTransform()->rect();
    if (layout.lines.empty() || local.width <= 0) return world;
    const float scale = world.width / local.width;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const engine::LaidOutLine& line : layout.lines) {
        x0 = std::min(x0, line.position.x);
        x1 = std::max(x1, line.position.x + line.width);
        y0 = std::min(y0, line.position.y);
        y1 = std::max(y1, line.position.y);
    }
    // The block is (lines - 1) advances and one line box high; the top line's box ends it.
    const float top = y1 + (layout.height - (y1 - y0));
    return {world.x + x0 * scale, world.y + y0 * scale, (x1 - x0) * scale, (top - y0) * scale};
}

// One pass over the canvases on screen: the faults found, named by screen and object.
class LayoutCheck {
  public:
    LayoutCheck(std::string screen, Rect bounds) : screen_(std::move(screen)), bounds_(bounds) {}

    void Run() {
        for (GameObject* go : engine::World::Get().AllGameObjects()) {
            auto* canvas = go->GetComponent<engine::Canvas>();
            if (!canvas || !canvas->isRootCanvas() || !canvas->isActiveAndEnabled() || !go->activeInHierarchy())
                continue;
            controls_.clear();
            Context root;
            root.clip = bounds_;
            root.panel = bounds_;
            root.panelName = "the screen";
            Visit(go, root);
            CheckOverlaps();
            all_.insert(all_.end(), controls_.begin(), controls_.end());
        }
    }
    const std::vector<std::string>& faults() const { return faults_; }
    // The controls of any canvas that `top` (an overlay such as a toast) covers, outside itself.
    std::vector<std::string> CoveredBy(GameObject* top) const {
        std::vector<std::string> covered;
        engine::RectTransform* rt = engine::RectTransform::Of(top);
        if (!rt) return covered;
        const Rect box = rt->worldRect();
        for (const Control& c : all_)
            if (c.go != top && !Above(top, c.go) && Shows(Intersect(box, c.shown)))
                covered.push_back(c.go->path() + " " + Text(c.shown));
        return covered;
    }
    int checked() const { return checked_; }

  private:
    struct Context {
        Rect clip;                // what the masks above let show
        int scrollAxis = -1;      // inside a scroll view: the axis it scrolls along (0 x, 1 y)
        Rect view;                // that scroll view's window
        Rect panel;               // the nearest panel or pill above
        std::string panelName;
        bool underButton = false;
    };
    struct Control {
        GameObject* go;
        Rect shown;
        bool picture;
    };

    void Fault(GameObject* go, const Rect& box, const std::string& what) {
        faults_.push_back(screen_ + ": " + go->path() + " " + Text(box) + " " + what);
    }

    void Visit(GameObject* go, Context ctx) {
        if (!go->activeSelf()) return;
        for (auto* group : go->GetComponents<engine::CanvasGroup>())
            if (group->isActiveAndEnabled() && group->alpha <= 0.01f) return;  // not seen
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        if (!rt) {
            for (int i = 0; i < go->transform()->childCount(); ++i) Visit(go->transform()->GetChild(i)->gameObject(), ctx);
            return;
        }
        const Rect rect = rt->worldRect();
        auto* button = go->GetComponent<engine::Button>();
        auto* text = go->GetComponent<engine::Text>();
        auto* image = go->GetComponent<engine::Image>();
        const bool isButton = button && button->isActiveAndEnabled();
        const bool isLabel = text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.01f;
        const bool isPicture = image && image->isActiveAndEnabled() && image->preserveAspect &&
                               image->sprite.valid() && image->color.a > 0.01f;
        const Rect box = isLabel && !isButton ? InkBox(*text, rect) : rect;
        const Rect shown = Intersect(box, ctx.clip);
        if (ctx.scrollAxis >= 0 && !Shows(shown)) return;  // scrolled out of view, with its children

        if (isButton || isLabel || isPicture) {
            ++checked_;
            if (ctx.scrollAxis < 0) {
                if (!Inside(box, bounds_)) Fault(go, box, "is not inside the screen " + Text(bounds_));
                else if (!Inside(box, ctx.clip)) Fault(go, box, "is cut by its mask " + Text(ctx.clip));
            } else {
                const int across = 1 - ctx.scrollAxis;
                if (!InsideAlong(box, Intersect(ctx.view, bounds_), across))
                    Fault(go, box, "is cut across its scroll view " + Text(ctx.view));
            }
            if (!isPicture || isButton || isLabel) {
                const bool inPanel = ctx.scrollAxis < 0 ? Inside(box, ctx.panel)
                                                        : InsideAlong(box, ctx.panel, 1 - ctx.scrollAxis);
                if (!inPanel) Fault(go, box, "is not inside its panel " + ctx.panelName + " " + Text(ctx.panel));
            }
            if (isLabel && !text->Layout().fits) Fault(go, box, "'" + text->text + "' does not fit its box");
            if (!ctx.underButton) controls_.push_back({go, shown, isPicture && !isButton && !isLabel});
        }

        Context inner = ctx;
        for (auto [behaviour, clipper] : rt->parts().clippers)
            if (!behaviour || behaviour->isActiveAndEnabled()) inner.clip = Intersect(inner.clip, clipper->clipScreenRect());
        if (auto* scroll = go->GetComponent<engine::ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
            inner.scrollAxis = scroll->vertical ? 1 : 0;
            inner.view = rect;
        }
        if (image && image->isActiveAndEnabled() && image->type == engine::ImageType::Sliced && image->color.a > 0.01f) {
            inner.panel = rect;
            inner.panelName = go->path();
        }
        if (isButton) inner.underButton = true;
        for (int i = 0; i < go->transform()->childCount(); ++i) Visit(go->transform()->GetChild(i)->gameObject(), inner);
    }

    static bool Above(const GameObject* a, const GameObject* b) {
        for (const engine::Transform* t = b->transform()->parent(); t; t = t->parent())
            if (t->gameObject() == a) return true;
        return false;
    }

    void CheckOverlaps() {
        for (size_t i = 0; i < controls_.size(); ++i)
            for (size_t j = i + 1; j < controls_.size(); ++j) {
                const Control &a = controls_[i], &b = controls_[j];
                if (a.picture && b.picture) continue;  // pictures may sit on pictures
                if (Above(a.go, b.go) || Above(b.go, a.go)) continue;
                const Rect both = Intersect(a.shown, b.shown);
                if (Shows(both)) Fault(a.go, a.shown, "overlaps " + b.go->path() + " " + Text(b.shown));
            }
    }

    std::string screen_;
    Rect bounds_;
    std::vector<Control> controls_;
    std::vector<Control> all_;  // of every canvas checked
    std::vector<std::string> faults_;
    int checked_ = 0;
};

class LayoutTest : public servicestest::ServicesTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::SceneManager::LoadBuildList();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Application::isDebugBuild = true;  // the development switches show too
        // No network serves rewarded videos here: the hint button comes after 10 s.
        Corvane::VelaWrapper::GrantRewardedWithoutNetwork = true;
        engine::Preferences::SetInt("Tutorial", 1);
        engine::Preferences::SetInt("Level0", (1 << 11) - 1);  // eleven levels done
        if (const char* dir = std::getenv("PINSTRING_LAYOUT_SHOTS")) {
            shots_ = dir;
            device_ = engine::RenderDevice::CreateOffscreen(GetParam().width, GetParam().height);
        }
    }
    void TearDown() override {
        DailyPuzzle::SetToday(std::nullopt);
        device_.reset();
        ServicesTest::TearDown();
    }

    // `overlay`, when given, must cover no control of any canvas.
    void Check(const std::string& screen, GameObject* overlay = nullptr) {
        std::ostringstream size;
        size << GetParam();
        LayoutCheck check(screen + " at " + size.str(),
                          Rect{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
        check.Run();
        EXPECT_GE(check.checked(), 3) << screen << ": nothing on screen to check";
        for (const std::string& fault : check.faults()) ADD_FAILURE() << fault;
        if (overlay) {
            EXPECT_TRUE(overlay->activeInHierarchy()) << screen << ": " << overlay->path() << " is not shown";
            for (const std::string& covered : check.CoveredBy(overlay))
                ADD_FAILURE() << screen << " at " << size.str() << ": " << overlay->path() << " covers " << covered;
        }
        if (device_) {
            engine::RenderSystem::RenderFrame(*device_);
            std::string error;
            std::string name = screen;
            std::replace(name.begin(), name.end(), ' ', '_');
            EXPECT_TRUE(device_->SavePng((std::filesystem::path(shots_) / (size.str() + "_" + name + ".png")).string(), error))
                << error;
        }
    }
    static GameObject* Child(const char* root, const char* path) {
        GameObject* go = GameObject::Find(root);
        engine::Transform* t = go ? go->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
    // Frames until a generated board has been built and mounted (it is built off the frame).
    GeneratedBoard* WaitForBoard() {
        for (int i = 0; i < 600; ++i) {
            if (auto* board = engine::FindObjectOfType<GeneratedBoard>(); board && engine::FindObjectOfType<LevelManager>())
                return board;
            Frames(1);
        }
        return nullptr;
    }

    // The shape background frames the board's block evenly: no panel shows above or below a
    // short board, nor beside it on a wide screen.
    static void ExpectFrameAroundTheBoard() {
        GameObject* blockGo = GameObject::Find("Level/Board/Background");
        GameObject* frameGo = GameObject::Find("LevelUI/Backdrop/ShapeBackground");
        engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(blockGo && frameGo && camera);
        auto* block = blockGo->GetComponent<engine::MeshRenderer>();
        auto* frame = frameGo->GetComponent<BoardFrame>();
        ASSERT_TRUE(block && frame);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                const engine::Vec3 p = camera->WorldToScreenPoint(
                    blockGo->transform()->TransformPoint({block->size.x * sx, block->size.y * sy, 0}));
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        const Rect shown = engine::RectTransform::Of(frameGo)->worldRect();
        const engine::RectTransform* parent = engine::RectTransform::Of(frameGo)->parentRectTransform();
        const float rim = frame->margin * parent->transform()->lossyScale().x;  // canvas units to pixels
        EXPECT_NEAR(shown.x, x0 - rim, 1.5f);
        EXPECT_NEAR(shown.x + shown.width, x1 + rim, 1.5f);
        EXPECT_NEAR(shown.y, y0 - rim, 1.5f);
        EXPECT_NEAR(shown.y + shown.height, y1 + rim, 1.5f);
    }

    std::string shots_;
    std::unique_ptr<engine::RenderDevice> device_;
};

TEST_P(LayoutTest, EveryScreenFits) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("main"));
    Frames(3);
    GameManager* root = GameManager::Instance();
    ASSERT_NE(root, nullptr);
    Check("menu");

    GameObject* settings = Child("SettingsCanvas", "Settings");
    ASSERT_NE(settings, nullptr);
    settings->SendMessage("OpenSettings");
    Frames(1);
    Check("settings");
    settings->SendMessage("CloseSettings");

    GameObject* skins = Child("SkinsCanvas", "SkinsWindow");
    ASSERT_NE(skins, nullptr);
    skins->SendMessage("ToggleSkins", "true");
    for (const char* tab : {"0", "1", "2"}) {
        skins->SendMessage("ShowData", tab);
        Frames(2);
        Check(std::string("skins tab ") + tab);
    }
    skins->SendMessage("ToggleSkins", "false");
    Frames(1);

    root->ShowRateUs();
    Frames(1);
    Check("rate-us");
    ASSERT_NE(root->RateUsPopup.get(), nullptr);
    root->RateUsPopup->SetActive(false);

    root->ShowQuitPopUp();
    Frames(1);
    Check("quit prompt");
    root->QuitPopUp->SetActive(false);

    Corvane::NoInternetHUD::Show();
    Frames(1);
    Check("no-internet overlay");
    for (auto* hud : engine::FindObjectsOfType<Corvane::NoInternetHUD>()) hud->Hide();
    Frames(1);

    // A short board (the bell), played until its hint is offered, then won.
    root->LoadLevel(0, 19);
    Seconds(11.5f);
    LevelManager* level = engine::FindObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->m_hintButton->gameObject()->activeSelf());
    Check("level");
    ExpectFrameAroundTheBoard();
    EndScreen* end = engine::FindObjectOfType<EndScreen>();
    ASSERT_NE(end, nullptr);
    end->ShowEndScreen();
    Seconds(6);
    EXPECT_TRUE(level->m_skipButton->gameObject()->activeSelf());  // the free next button
    ASSERT_NE(end->pictureName.get(), nullptr);
    EXPECT_EQ(end->pictureName->text, "Bell");  // the picture named above it
    // Every picture's name fits the plate, the longest too.
    int names = 0;
    for (auto& group : root->levelsConfig->AllGroups)
        for (auto& config : group.AllLevels) {
            std::string svg, error;
            engine::Content::ReadText(config.illustration.path, svg, error);
            end->pictureName->text = Illustration::TitleOf(svg, config.illustration.path);
            EXPECT_TRUE(end->pictureName->Layout().fits) << end->pictureName->text;
            ++names;
        }
    EXPECT_GT(names, 60);
    // The board is hidden for the picture, and its frame with it.
    EXPECT_FALSE(GameObject::Find("LevelUI/Backdrop/ShapeBackground")->GetComponent<engine::Image>()->enabled());
    Check("won screen");

    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("title"));
    Frames(2);
    Check("title");
}

TEST_P(LayoutTest, DailyScreensFit) {
    DailyPuzzle::SetToday(CalendarDate{2027, 1, 4});
    DailyPuzzle::SetPracticeSeedStart(7);
    engine::Preferences::SetInt("DailyDay202701", 1 << 1);  // a day won, with its stars
    engine::Preferences::SetInt("DailyTried202701", (1 << 1) | (1 << 2));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("main"));
    Frames(3);

    auto* calendar = engine::FindObjectOfType<DailyCalendarScreen>(true);
    ASSERT_NE(calendar, nullptr);
    calendar->Open();
    Frames(2);
    Check("calendar");
    calendar->PrevMonth();  // a month with both arrows
    Frames(2);
    Check("calendar month before");
    calendar->Close();
    Frames(1);

    auto* practice = engine::FindObjectOfType<PracticeScreen>(true);
    ASSERT_NE(practice, nullptr);
    practice->Open();
    practice->Choose("3");
    Frames(2);
    Check("practice");
    practice->Close();
    Frames(1);

    // Today's board, in play and won, then shared: the toast shows while its message is read.
    ASSERT_TRUE(DailyPuzzle::OpenDaily(CalendarDate{2027, 1, 4}));
    GeneratedBoard* board = WaitForBoard();
    ASSERT_NE(board, nullptr);
    Seconds(1);
    Check("daily board");
    ExpectFrameAroundTheBoard();
    LevelManager* level = engine::FindObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    level->LevelCompleted();
    ASSERT_NE(engine::FindObjectOfType<EndScreen>(), nullptr);
    engine::FindObjectOfType<EndScreen>()->ShowEndScreen();  // the win advert is not waited for here
    Seconds(6);
    ASSERT_TRUE(board->won);
    Check("daily won screen");
    board->ShareClicked();
    ASSERT_NE(board->toast.get(), nullptr);
    Seconds(0.5f);
    Check("daily won screen shared", board->toast->gameObject());

    // A practice board of the hardest kind, in play and won ("Next board" on its button).
    ASSERT_TRUE(DailyPuzzle::OpenPractice(5));
    Frames(2);
    board = WaitForBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->kind, "practice");
    Seconds(1);
    Check("practice board");
    level = engine::FindObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    level->LevelCompleted();
    ASSERT_NE(engine::FindObjectOfType<EndScreen>(), nullptr);
    engine::FindObjectOfType<EndScreen>()->ShowEndScreen();  // the win advert is not waited for here
    Seconds(6);
    Check("practice won screen");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}, ScreenSize{1080, 2340},
                                           ScreenSize{1920, 1080}, ScreenSize{2160, 3840}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
