/*
 * Checks how the editor sizes and places its parts for each unit shape, using the fixture's tall
 * unit and editors built directly around other unit descriptions. The shape follows from the
 * layout's panel size in millimetres. From the shape follow the base size, the resize limits, the
 * tray and unit areas, whether the display pane sits beside or below the unit, and how much is
 * cropped from a rack panel's edges. The tests also check that window scaling is one transform on
 * a fixed-size content component. They also check that the pane's open state is kept in a
 * processor view property, which the editor reapplies without changing the window size.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{

using EditorLayout = EditorFixture;

/** A unit's description without its panel size. */
UnitSpec withoutPanelSize (UnitSpec unit)
{
    // Removes panel_mm at the top level and inside art, so the unit no longer states a panel size.
    // If the text does not parse to a JSON object, nothing is removed.
    auto json = juce::JSON::parse (unit.face.controlsJson);

    if (auto* object = json.getDynamicObject())
    {
        object->removeProperty ("panel_mm");

        if (auto* art = object->getProperty ("art").getDynamicObject())
            art->removeProperty ("panel_mm");
    }

    unit.face.controlsJson = juce::JSON::toString (json);
    return unit;
}

} // namespace

TEST_F (EditorLayout, BaseSizeAndResizeLimitsOfTheTallUnit)
{
    // The fixture's unit is tall and opens at 1200 by 760. With the pane beside it, the base
    // height is the same whether the pane is open or not.
    EXPECT_EQ (editor->shape(), Editor::tall);
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 760);
    EXPECT_EQ (editor->baseHeightFor (true), 760);
    EXPECT_EQ (editor->baseHeightFor (false), 760);

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // Limits run from 75 % (900 by 570) to 200 % (2400 by 1520) of the base, at the base's fixed
    // aspect ratio.
    EXPECT_EQ (limits->getMinimumWidth(), 900);
    EXPECT_EQ (limits->getMinimumHeight(), 570);
    EXPECT_EQ (limits->getMaximumWidth(), 2400);
    EXPECT_EQ (limits->getMaximumHeight(), 1520);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1200.0 / 760.0);
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorLayout, TrayBesideAnOpenDisplayAndCentredWithoutOne)
{
    // The pane has content: it opens by default beside the tall unit, and VIEW is offered.
    EXPECT_TRUE (editor->isDisplayOpen());
    EXPECT_TRUE (editor->displayOpen);
    EXPECT_TRUE (editor->display->isVisible());
    EXPECT_TRUE (editor->display->besideTall);
    EXPECT_TRUE (editor->menuBar.hasDisplay);
    // With a pane to show, the VIEW key gets an area on the menu bar.
    EXPECT_EQ (editor->menuBar.keyArea ("VIEW"), juce::Rectangle<float> (982.0f, 12.0f, 36.0f, 28.0f));

    const auto open = editor->trayArea();
    // The open tray sits 24 from the left and 70 down, and is 636 tall. The unit sits inside it,
    // 20 from the tray's left edge and 40 narrower.
    EXPECT_FLOAT_EQ (open.getX(), 24.0f);
    EXPECT_NEAR (open.getWidth(), 198.9f, 0.1f);
    EXPECT_FLOAT_EQ (open.getY(), 70.0f);
    EXPECT_FLOAT_EQ (open.getHeight(), 636.0f);
    const auto unit = editor->unitArea();
    EXPECT_FLOAT_EQ (unit.getX(), 44.0f);
    EXPECT_FLOAT_EQ (unit.getHeight(), 556.0f);
    EXPECT_NEAR (unit.getWidth(), 158.9f, 0.1f);
    const auto pane = editor->displayArea();
    // The pane starts 16 past the tray and runs to 1176, which is 24 in from the 1200 width.
    EXPECT_NEAR (pane.getX(), open.getRight() + 16.0f, 0.01f);
    EXPECT_FLOAT_EQ (pane.getY(), 70.0f);
    EXPECT_NEAR (pane.getRight(), 1176.0f, 0.01f);
    EXPECT_FLOAT_EQ (pane.getHeight(), 636.0f);
    EXPECT_EQ (editor->display->getBounds(), pane.toNearestInt());
    EXPECT_EQ (editor->tray.getBounds(), open.toNearestInt());

    // The pane's screen and strip fit inside it, clear of the info bar.
    const auto screen = editor->display->screenArea();
    EXPECT_GT (screen.getHeight(), 400.0f);
    EXPECT_LE (editor->display->stripArea().getBottom(), pane.getHeight());
    // The pane ends at 706 (70 plus 636), above the info bar at 720.
    EXPECT_LT (pane.getBottom(), (float) editor->infoBar.getY());

    // Closed: the tray is centred, the pane hidden, the base size the same.
    editor->setDisplayOpen (false);
    EXPECT_EQ (processor->getViewProperty ("displayOpen", 1), 0);
    EXPECT_FALSE (editor->display->isVisible());
    const auto closed = editor->trayArea();
    // When closed, the tray is centred: (1200 - 198.9) / 2 is about 500.5.
    EXPECT_NEAR (closed.getX(), 500.5f, 0.1f);
    EXPECT_NEAR (closed.getWidth(), 198.9f, 0.1f);
    EXPECT_EQ (editor->tray.getBounds(), closed.toNearestInt());
    EXPECT_EQ (editor->getHeight(), 760);

    EXPECT_TRUE (editor->tray.isVisible());
    EXPECT_TRUE (editor->tray.tall);
    EXPECT_EQ (editor->faceplate->getBounds(), editor->unitArea().toNearestInt());
    // The info bar spans the inner width, 1152 being 1200 less 24 on each side, and is 26 tall at
    // y 720.
    EXPECT_EQ (editor->infoBar.getBounds(), juce::Rectangle<int> (24, 720, 1152, 26));
}

TEST (EditorShapes, APaneWithNothingToShowStaysClosedAndHidesView)
{
    TemporaryHome home;
    Processor processor (unitWithoutPane());
    Editor editor (processor);

    EXPECT_FALSE (editor.display->hasContent());
    EXPECT_FLOAT_EQ (editor.display->preferredHeight(), 0.0f);
    // The view property still says open, but a pane without content is kept closed, and the VIEW
    // key has no area.
    EXPECT_EQ (processor.getViewProperty ("displayOpen", 1), 1);
    EXPECT_FALSE (editor.isDisplayOpen());
    EXPECT_FALSE (editor.display->isVisible());
    EXPECT_FALSE (editor.menuBar.hasDisplay);
    EXPECT_TRUE (editor.menuBar.keyArea ("VIEW").isEmpty());
    EXPECT_NEAR (editor.trayArea().getX(), 500.5f, 0.1f);
    EXPECT_EQ (editor.getHeight(), 760);
}

TEST_F (EditorLayout, ScaleIsOneTransformAndSurvivesADisplayChange)
{
    editor->setSize (1800, 1140);
    // At 1800 by 1140, which is 1.5 times the base, scaling is a single uniform transform on the
    // content, which keeps its 1200 by 760 bounds. The look and feel's scale matches, and the
    // notices cover the full window unscaled.
    EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_FLOAT_EQ (editor->content.getTransform().mat00, 1.5f);
    EXPECT_FLOAT_EQ (editor->content.getTransform().mat11, 1.5f);
    EXPECT_FLOAT_EQ (editor->lookAndFeel.scale, 1.5f);
    EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 760));
    EXPECT_EQ (editor->notices.getBounds(), juce::Rectangle<int> (0, 0, 1800, 1140));

    // A change of the applied state (as when a restored project differs) keeps 150 %.
    editor->displayOpen = false;
    // Applying the state reads the view property, which still says open, so the pane reopens and
    // the window keeps its 150 % size.
    editor->applyDisplayState();
    EXPECT_TRUE (editor->displayOpen);
    EXPECT_EQ (editor->getWidth(), 1800);
    EXPECT_EQ (editor->getHeight(), 1140);

    editor->setDisplayOpen (false);
    EXPECT_FALSE (editor->displayOpen);
    EXPECT_EQ (editor->getWidth(), 1800);
    EXPECT_EQ (editor->getHeight(), 1140);
    EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (1.5f));

    // A change made elsewhere (a restored project) is picked up by the next tick.
    processor->setViewProperty ("displayOpen", 1);
    // The timer picks up a view property changed elsewhere, again without resizing the window.
    editor->timerCallback();
    EXPECT_TRUE (editor->displayOpen);
    EXPECT_TRUE (editor->display->isVisible());
    EXPECT_EQ (editor->getWidth(), 1800);

    // The view property is kept, and a new editor still opens at 100 %.
    editor->setDisplayOpen (false);
    EXPECT_EQ (processor->getViewProperty ("displayOpen", 1), 0);
    // makeEditor replaces the editor. The closed state carries over through the view property,
    // while the size starts again at 1200.
    makeEditor();
    EXPECT_FALSE (editor->isDisplayOpen());
    EXPECT_FALSE (editor->display->isVisible());
    EXPECT_EQ (editor->getWidth(), 1200);
}

TEST (EditorShapes, PlainLayoutWithoutAPanelSize)
{
    // With the pane below the unit, and with a unit whose pane has nothing to show.
    for (const auto withPane : { true, false })
    {
        SCOPED_TRACE (withPane ? "with pane" : "without pane");
        TemporaryHome home;
        Processor processor (withoutPanelSize (withPane ? hwvelmeq::makeUnit() : unitWithoutPane()));
        Editor editor (processor);

        EXPECT_EQ (editor.shape(), Editor::plain);
        EXPECT_FALSE (editor.tray.isVisible());
        const auto unit = editor.unitArea();
        EXPECT_FLOAT_EQ (unit.getX(), 24.0f);
        EXPECT_FLOAT_EQ (unit.getWidth(), 1152.0f);
        // Without a panel size, the unit fills the inner 1152 width. Its height comes from the
        // layout's aspect, or from 0.3 when the layout has no width.
        const auto aspect = editor.layout.width > 0.0f ? editor.layout.height / editor.layout.width : 0.3f;
        EXPECT_NEAR (unit.getHeight(), aspect * 1152.0f, 0.01f);
        EXPECT_EQ (editor.getHeight(), editor.baseHeightFor (withPane));
        EXPECT_FALSE (editor.display->besideTall);

        if (! withPane)
            continue;

        // Below the unit, full inner width, at the pane's own height.
        const auto pane = editor.displayArea();
        EXPECT_FLOAT_EQ (pane.getX(), 24.0f);
        EXPECT_FLOAT_EQ (pane.getWidth(), 1152.0f);
        EXPECT_NEAR (pane.getY(), unit.getBottom() + editor.theme.gapUnitDisplay, 0.01f);
        EXPECT_FLOAT_EQ (pane.getHeight(), editor.display->preferredHeight());
        // The pane's height is 30 + 212 + 64 = 306. The open base height exceeds the closed one by
        // that amount plus the unit-to-display gap.
        EXPECT_FLOAT_EQ (editor.display->preferredHeight(), 30.0f + 212.0f + 64.0f);
        EXPECT_EQ (editor.baseHeightFor (true) - editor.baseHeightFor (false),
                   juce::roundToInt (editor.theme.gapUnitDisplay + editor.display->preferredHeight()));

        // Closing at 150 % keeps 150 % of the shorter base.
        editor.setSize (1800, juce::roundToInt (1.5f * (float) editor.getHeight()));
        // The window was set to 150 % of the open height. Closing the pane then gives 150 % of the
        // closed base height, with the width unchanged.
        editor.setDisplayOpen (false);
        EXPECT_EQ (editor.getWidth(), 1800);
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (1.5f * (float) editor.baseHeightFor (false)));
    }
}

TEST_F (EditorLayout, RackEarsAreCroppedUnlessABrandZoneReachesIn)
{
    auto& layout = editor->layout;
    // 4000 px over 500 mm gives 8 px per mm. With no zones, this rack-one panel gets a crop of 136
    // px.
    layout.panelMm = { 500.0f, 44.0f };
    layout.width = 4000.0f;
    layout.height = 352.0f;
    layout.zones.clear();
    EXPECT_EQ (editor->shape(), Editor::rackOne);
    EXPECT_EQ (editor->earCrop(), 136);

    layout.zones.push_back ({ "logo", "", { 100.0f, 10.0f, 200.0f, 40.0f } });
    // A zone from x 100 to 300 reaches into the first 136 px, so nothing is cropped.
    EXPECT_EQ (editor->earCrop(), 0);
    layout.zones.front().rect = { 3700.0f, 10.0f, 200.0f, 40.0f };
    // A zone from 3700 to 3900 reaches past 3864 (4000 less 136), so again nothing is cropped.
    EXPECT_EQ (editor->earCrop(), 0);
    layout.zones.front().rect = { 1000.0f, 10.0f, 200.0f, 40.0f };
    // A zone from 1000 to 1200 stays clear of both cropped strips, so the crop returns.
    EXPECT_EQ (editor->earCrop(), 136);

    layout.panelMm = { 460.0f, 44.0f };
    // At 460 mm, the panel gets no crop.
    EXPECT_EQ (editor->earCrop(), 0);

    // Shapes by panel size.
    const std::pair<juce::Point<float>, Editor::Shape> cases[] {
        { { 38.1f, 133.35f }, Editor::tall }, { { 250.0f, 100.0f }, Editor::compact },
        { { 482.6f, 44.45f }, Editor::rackOne }, { { 482.6f, 177.0f }, Editor::plain }, { { 0.0f, 44.0f }, Editor::plain }
    };

    // Each panel size must give its listed shape; a zero width falls back to plain.
    for (const auto& [mm, shape] : cases)
    {
        layout.panelMm = mm;
        EXPECT_EQ (editor->shape(), shape) << mm.x << " x " << mm.y;
    }
}
