// ScrollRectEnsureVisible: the centre of a rectangle whatever its pivot, the mask lookup, and
// CenterOnItem's geometry: centred where the content allows, clamped at its ends unless
// Unrestricted, and no scrolling along an axis where the content fits the view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/mask.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "flow/scroll_rect_ensure_visible.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {

using engine::MovementType;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

class EnsureVisibleTest : public uitest::UiTest {
  protected:
    // A 400 × 600 view on the screen centre, clipped by a RectMask2D on itself, with a content
    // of contentHeight hanging from its top and items of 100 every 200 units down it.
    void Build(float contentHeight, MovementType type = MovementType::Elastic,
               bool withMask = true) {
        engine::Canvas* canvas = MakeCanvas("Canvas");
        view = MakeRect("Scroll", canvas, {}, {400, 600});
        view->gameObject()->AddComponent<engine::Image>();
        if (withMask) view->gameObject()->AddComponent<engine::RectMask2D>();
        scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        content = MakeRect("Content", view, {}, {0, contentHeight}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        for (int i = 0; i * 200 + 100 <= contentHeight; ++i) {
            // Pivots differ on purpose: the centre is what counts.
            Vec2 pivot = i % 2 ? Vec2{0, 1} : Vec2{0.5f, 0.5f};
            RectTransform* item = MakeRect("Item" + std::to_string(i), content, {}, {300, 100},
                                           {0.5f, 1}, {0.5f, 1}, pivot);
            float centreY = -100.0f - 200.0f * static_cast<float>(i);
            item->SetAnchoredPosition({(pivot.x - 0.5f) * 300, centreY + (pivot.y - 0.5f) * 100});
            items.push_back(item);
        }
        ensure = view->gameObject()->AddComponent<ScrollRectEnsureVisible>();
        Frames(1);
    }
    float Offset(RectTransform* item) const {
        return item->worldCenter().y - view->worldCenter().y;
    }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    ScrollRectEnsureVisible* ensure = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(EnsureVisibleTest, CreationFindsTheScrollViewItsContentAndItsMask) {
    Build(2000);
    EXPECT_EQ(ensure->mScrollRect.get(), scroll);
    EXPECT_EQ(ensure->mScrollTransform.get(), view);
    EXPECT_EQ(ensure->mContent.get(), content);
    EXPECT_EQ(ensure->maskTransform.get(), view);
}

TEST_F(EnsureVisibleTest, TheWidgetPointIsTheCentreWhateverThePivot) {
    Build(2000);
    for (RectTransform* item : items) {
        SCOPED_TRACE(item->gameObject()->name);
        Vec3 p = ScrollRectEnsureVisible::GetWidgetWorldPoint(item);
        Vec2 centre = item->worldCenter();
        EXPECT_NEAR(p.x, centre.x, 1e-3f);
        EXPECT_NEAR(p.y, centre.y, 1e-3f);
        Vec3 local = ScrollRectEnsureVisible::GetWorldPointInWidget(item, p);
        Vec2 pivot = item->pivot();
        EXPECT_NEAR(local.x, (0.5f - pivot.x) * 300, 1e-3f);
        EXPECT_NEAR(local.y, (0.5f - pivot.y) * 100, 1e-3f);
    }
}

TEST_F(EnsureVisibleTest, AnItemIsCentredWhereTheContentAllowsAndClampedAtItsEnds) {
    struct Case {
        MovementType type;
        int item;
        float expectedOffset;      // item centre minus view centre afterwards; NAN: check the bound
        float expectedNormalized;  // when clamped
    };
    const Case cases[] = {
        {MovementType::Elastic, 5, 0, NAN},  // mid-list: exactly centred
        {MovementType::Clamped, 7, 0, NAN},
        {MovementType::Elastic, 0, NAN, 1.0f},    // the top item cannot come further down
        {MovementType::Clamped, 9, NAN, 0.0f},    // nor the last one further up
        {MovementType::Unrestricted, 0, 0, NAN},  // unless the view may go past the ends
        {MovementType::Unrestricted, 9, 0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << static_cast<int>(c.type) << " item " << c.item);
        Build(2000, c.type);
        scroll->SetVerticalNormalizedPosition(0.3f);
        ensure->CenterOnItem(items[static_cast<size_t>(c.item)]);
        if (std::isnan(c.expectedOffset)) {
            EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expectedNormalized, 1e-4f);
        } else {
            EXPECT_NEAR(Offset(items[static_cast<size_t>(c.item)]), c.expectedOffset, 0.05f);
        }
        EXPECT_EQ(scroll->velocity().y, 0);
        engine::Object::Destroy(view->transform()->parent()->gameObject());
        items.clear();
        Frames(1);
    }
}

TEST_F(EnsureVisibleTest, ContentNoTallerThanTheViewIsLeftWhereItIs) {
    for (float height : {600.0f, 300.0f}) {
        SCOPED_TRACE(height);
        Build(height);
        const Vec2 before = content->anchoredPosition();
        ensure->CenterOnItem(items.back());
        EXPECT_EQ(content->anchoredPosition(), before);
        EXPECT_FALSE(std::isnan(scroll->verticalNormalizedPosition()));
        engine::Object::Destroy(view->transform()->parent()->gameObject());
        items.clear();
        Frames(1);
    }
}

TEST_F(EnsureVisibleTest, TheGraphicMaskIsPreferredAndAnAuthoredWindowIsKept) {
    Build(2000, MovementType::Elastic, false);
    EXPECT_EQ(ensure->maskTransform.get(), nullptr);
    // Without a window there is nothing to centre on: it says so and does not move.
    const Vec2 before = content->anchoredPosition();
    ensure->CenterOnItem(items[5]);
    EXPECT_EQ(content->anchoredPosition(), before);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no mask"));

    // A clip mask below, a graphic mask further down, inactive: the graphic mask wins.
    RectTransform* clip = MakeRect("Clip", view, {}, {400, 600});
    clip->gameObject()->AddComponent<engine::RectMask2D>();
    RectTransform* masked = MakeRect("Masked", clip, {}, {400, 300});
    masked->gameObject()->AddComponent<engine::Image>();
    masked->gameObject()->AddComponent<engine::Mask>();
    masked->gameObject()->SetActive(false);
    ensure->FindMask();
    EXPECT_EQ(ensure->maskTransform.get(), masked);

    // A window set beforehand stays: centred on its centre, 150 above the view's.
    RectTransform* window = MakeRect("Window", view, {0, 150}, {400, 200});
    ensure->maskTransform = window;
    ensure->FindMask();
    EXPECT_EQ(ensure->maskTransform.get(), window);
    ensure->CenterOnItem(items[5]);
    EXPECT_NEAR(items[5]->worldCenter().y - window->worldCenter().y, 0, 0.05f);
}

}  // namespace
