/*
 * Checks where interface elements end up on screen and how much of a filled image is drawn. The
 * layout tests set a window size, place elements in the fixture's canvas and compare their screen
 * bounds with rectangles worked out from the 1920 by 1080 reference. Bounds are asked for after
 * each change of window, scale or angle, so they must follow the current state. The fill test
 * bypasses the canvas and adds up the triangles that an image puts into a draw list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/DrawList.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

class LayoutTest : public UiFixture {
protected:
    // The screen rectangle of an element pinned at the anchor point.
    Rect placed(Vector2 anchor, Vector2 size, Vector2 offset = {}) {
        GameObject& go = canvas->gameObject().CreateChild("Element");
        go.AddComponent<RectTransform>()->pin(anchor, size, offset);
        // The bounds are worked out for the window as it is now, so a test must set the screen
        // size before calling this.
        return go.GetComponent<RectTransform>()->frame().screenBounds();
    }
};

TEST_F(LayoutTest, TheCanvasScalesTheReferenceScreenToTheWindow) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // At 1920 by 540 the width ratio is 1 and the height ratio 0.5. Match 0 takes the first and
    // match 1 the second; 0.5 gives their geometric mean, sqrt(1 * 0.5) = 0.707, not the plain
    // average 0.75.
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f}, {1280, 720, 0.5f, 2.0f / 3.0f}, {3840, 2160, 0.0f, 2.0f},
        {1920, 540, 0.0f, 1.0f},  {1920, 540, 1.0f, 0.5f},        {1920, 540, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        Screen::setSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
        // Canvas units times the scale must fill the window: 3840 pixels at scale 2 are 1920
        // units.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), static_cast<float>(c.width), 1e-2f);
    }
}

TEST_F(LayoutTest, ElementsPinToEdgesAndCentreAndStretchWithTheWindow) {
    Screen::setSize(1280, 720);  // two thirds of the reference
    const float k = 2.0f / 3.0f;
    struct Case {
        const char* where;
        Vector2 anchor;
        Rect expected;
    };
    // 300 by 150 units become 200 by 100 pixels. The anchor serves as pivot too, so the top-right
    // element starts at (1280 - 200, 720 - 100) = (1080, 620) and ends exactly in the corner.
    const Case cases[] = {
        {"bottom-left", {0, 0}, Rect(0, 0, 300 * k, 150 * k)},
        {"top-right", {1, 1}, Rect(1280 - 300 * k, 720 - 150 * k, 300 * k, 150 * k)},
        {"centre", {0.5f, 0.5f}, Rect(640 - 150 * k, 360 - 75 * k, 300 * k, 150 * k)},
        {"right edge middle", {1, 0.5f}, Rect(1280 - 300 * k, 360 - 75 * k, 300 * k, 150 * k)},
    };
    for (const Case& c : cases) {
        const Rect r = placed(c.anchor, {300, 150});
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.where;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.where;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.where;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.where;
    }

    // A bar across the top, 40 units in from each side, follows the width.
    GameObject& bar = canvas->gameObject().CreateChild("Bar");
    auto* rt = bar.AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    // Where the anchors lie apart, the size is added to the distance between them: 1920 - 80 =
    // 1840. The vertical anchors coincide, so 100 is the height itself.
    rt->sizeDelta = {-80, 100};
    Screen::setSize(1920, 1080);
    EXPECT_FLOAT_EQ(rt->frame().screenBounds().width, 1840);
    Screen::setSize(2560, 1080);
    // Matching the height keeps the scale at 1080 / 1080 = 1, so the wider window gives 2560 - 80
    // = 2480 pixels.
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(rt->frame().screenBounds().width, 2480);
}

TEST_F(LayoutTest, TheTransformTurnsAndScalesAnElementAboutItsPivot) {
    GameObject& panel = makeRect("Panel", {960, 540}, {400, 200});
    Transform& t = panel.transform();
    // Half of 400 is 200, and around the centre 960 that starts at 860.
    t.setLocalScale({0.5f, 0.5f, 1});
    Rect r = panel.GetComponent<RectTransform>()->frame().screenBounds();
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.x, 860) << "still centred";
    t.setLocalScale({1, 1, 1});
    // A quarter turn swaps the sides of the bounds.
    t.setLocalEulerZ(90);
    r = panel.GetComponent<RectTransform>()->frame().screenBounds();
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 400, 1e-3f);

    // A child tucked into the parent's top-right corner turns with it: its
    // middle, 5 units in from the corner (195, 95), turns to (-95, 195).
    GameObject& badge = panel.CreateChild("Badge");
    badge.AddComponent<RectTransform>()->pin({1, 1}, {10, 10});
    const Vector2 centre = badge.GetComponent<RectTransform>()->frame().screenBounds().center();
    EXPECT_NEAR(centre.x, 960 - 95, 1e-2f);
    EXPECT_NEAR(centre.y, 540 + 195, 1e-2f);

    Vector2 local;
    ASSERT_TRUE(panel.GetComponent<RectTransform>()->ScreenPointToLocalPointInRectangle({960, 640}, local));
    EXPECT_NEAR(local.x, 100, 1e-3f) << "up the screen is along the turned panel's x";
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // A panel scaled to nothing can't be mapped back from the screen, so the call must return
    // false instead of dividing by zero.
    t.setLocalScale({0, 0, 1});
    EXPECT_FALSE(panel.GetComponent<RectTransform>()->ScreenPointToLocalPointInRectangle({960, 640}, local));
}

// Area of the triangles an image draws, in screen pixels.
float drawnArea(const UIImage& image) {
    DrawList list;
    // The identity transform and scale 1 make the drawn units equal to pixels.
    UIMesh mesh(list, Affine2{}, image.drawMaterial(), Color::white(), 1.0f);
    image.populate(mesh, Rect(0, 0, 200, 200));
    float area = 0;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a{v[idx[i]].x, v[idx[i]].y}, b{v[idx[i + 1]].x, v[idx[i + 1]].y},
            c{v[idx[i + 2]].x, v[idx[i + 2]].y};
        // Half the cross product of two sides is a triangle's area. abs makes the winding
        // irrelevant, but triangles that overlap would be counted twice.
        area += std::abs(Vector2::cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

TEST_F(LayoutTest, FilledImagesShowTheirShareHorizontallyVerticallyAndRoundTheCentre) {
    auto* image = makeImage("Bar", {500, 500}, {200, 200}).GetComponent<UIImage>();
    image->type = UIImage::Type::Filled;
    struct Case {
        UIImage::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    // The full square is 40000, so 0.125 must draw 5000 and 0.3 must draw 12000. Area shows how
    // much is filled, not from which side, so origin and direction are varied only to show that
    // they leave the share unchanged.
    const Case cases[] = {
        {UIImage::FillMethod::Horizontal, 0, true, 0.3f}, {UIImage::FillMethod::Horizontal, 1, true, 0.7f},
        {UIImage::FillMethod::Vertical, 1, true, 0.5f},   {UIImage::FillMethod::Radial360, 0, true, 0.125f},
        {UIImage::FillMethod::Radial360, 2, true, 0.25f}, {UIImage::FillMethod::Radial360, 1, false, 0.625f},
        {UIImage::FillMethod::Radial360, 3, true, 1.0f},  {UIImage::FillMethod::Radial360, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        // On a square, eighths of a turn are eighths of the area.
        EXPECT_NEAR(drawnArea(*image), 200 * 200 * c.amount, 0.5f)
            << static_cast<int>(c.method) << " from " << c.origin << " at " << c.amount;
    }
    // Amounts above 1 are cut to a full image, not drawn beyond the rectangle.
    image->fillAmount = 1.7f;
    EXPECT_NEAR(drawnArea(*image), 200 * 200, 0.5f) << "more than all is all";
}

}  // namespace
}  // namespace gr::test
