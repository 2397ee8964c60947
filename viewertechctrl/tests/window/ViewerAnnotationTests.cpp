// Annotations, the document's markers and bookmarks, clicks and events, and the engine queries
// behind them, over the real engine.
#include "viewertechctrl/binding/CViewerTechApi.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/tests/support/ViewerTestSupport.h"

using namespace vttest;

namespace {

// Every call a listener gets, as a line.
class CRecordingListener : public IViewerTechWndListener {
public:
    // The two offsets are written in the order they arrive, so a range of 2 to 8 reads "added 2
    // 8".
    void OnAnnotationAdded(uint32_t s, uint32_t e) override { Add("added " + N(s) + " " + N(e)); }
    void OnLinkClick(int32_t u, int32_t d, const std::string& t) override { Add("link " + N(u) + " " + N(d) + " " + t); }
    void OnLinkRightClick(int32_t u, int32_t d, const std::string& t, uint16_t x, uint16_t y) override
    {
        // Unlike a left click, the line ends with the point, which shows that the coordinates
        // reach the listener unchanged.
        Add("link-right " + N(u) + " " + N(d) + " " + t + " " + N(x) + "," + N(y));
    }
    // The numbers are left out, so tests compare bookmark calls by their text alone.
    void OnBookmarkClick(int32_t, int32_t, const std::string& t) override { Add("bookmark " + t); }
    void OnBookmarkRightClick(int32_t, int32_t, const std::string& t, uint16_t, uint16_t) override
    {
        Add("bookmark-right " + t);
    }
    void OnItemClick(int32_t u, int32_t d) override { Add("item " + N(u) + " " + N(d)); }
    void OnAnnotationContextMenu(int32_t, int32_t d, int, int) override { Add("annotation-menu " + N(d)); }
    void OnAnnotationDoubleClick(int32_t d) override { Add("double " + N(d)); }
    void OnItemEvent4(int32_t, int32_t) override { Add("event4"); }
    void OnItemEvent8(int32_t, int32_t) override { Add("event8"); }
    void OnSelectionContextMenu(int32_t, int32_t, int, int) override { Add("selection-menu"); }
    void OnContextMenu(int, int) override { Add("menu"); }
    void OnSelectionChanged(uint32_t l, uint32_t h) override { Add("selection " + N(l) + " " + N(h)); }
    void OnDisplayChanged() override { Add("display"); }
    void OnDragStart(int x, int y) override { Add("drag " + N(x) + "," + N(y)); }

    std::vector<std::string> calls;

private:
    // One template serves the signed, unsigned and 16-bit arguments. A uint16_t is promoted to int
    // and so prints as a number, not as a character.
    template <typename T>
    static std::string N(T v)
    {
        return std::to_string(v);
    }
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

// Gives the same answer to every command and notes the command before answering, so a refused one
// is recorded too.
class Handler : public IViewerTechCommandHandler {
public:
    explicit Handler(bool accept) : m_accept(accept) {}
    bool HandleCommand(uint32_t command) override
    {
        seen.push_back(command);
        return m_accept;
    }
    std::vector<uint32_t> seen;

private:
    bool m_accept;
};

class ViewerAnnotations : public ViewerTest {
protected:
    // Asks the engine to turn an offset into one of its positions, which the engine's selection
    // and range requests take in place of offsets. The engine must be attached. Its answer is not
    // checked, so the offset should lie within the document.
    VTPOS At(CViewerTechWnd& viewer, uint32_t offset)
    {
        VWCONVERT record{};
        record.size = sizeof record;
        record.direction = 1;
        record.offset = offset;
        viewer.GetEngine()->Send(VW_CONVERT, 0, reinterpret_cast<intptr_t>(&record));
        return record.position;
    }
    // Selects through the engine directly, past the viewer's own selection methods and any
    // position map they apply.
    void Select(CViewerTechWnd& viewer, uint32_t start, uint32_t end)
    {
        VWSELECT record{sizeof(VWSELECT), At(viewer, start), At(viewer, end)};
        viewer.GetEngine()->Send(VW_SELECT, 0, reinterpret_cast<intptr_t>(&record));
    }
};

TEST_F(ViewerAnnotations, StylesAreNumberedByBackgroundAndType)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", "text");
    // A style's key is the background in decimal and the type, here "65535:0". The text color is
    // no part of it, so the second call with another color finds the key and makes no new style.
    viewer.SetAnnotationStyleID(0x000000, 0x00FFFF, eHighlight);
    viewer.SetAnnotationStyleID(0x0000FF, 0x00FFFF, eHighlight);
    EXPECT_EQ((std::map<std::string, uint32_t>{{"65535:0", 1}}), viewer.GetStyles());
    viewer.SetAnnotationStyleID(0, 0x00FFFF, eFrame);
    EXPECT_EQ(2u, viewer.GetStyleId(0x00FFFF, eFrame));
    // An invalid type is logged as an error, but its key is entered all the same and counts as the
    // third.
    viewer.SetAnnotationStyleID(0, 5, 7);
    EXPECT_EQ(1, Logged("Received an invalid Annotation type.", CXLOG_ERROR));
    EXPECT_EQ(3u, viewer.GetStyles().size());  // the key stays
    // Styles belong to the open document and go with it.
    viewer.CloseFile();
    EXPECT_TRUE(viewer.GetStyles().empty());
}

TEST_F(ViewerAnnotations, AddingClampsToTheDocumentAndToTheSelection)
{
    CViewerTechWnd viewer;
    CRecordingListener listener;
    viewer.AddListener(&listener);
    std::string text(40, 'a');
    Open(viewer, "a.txt", text);  // 40 characters and the final break
    uint32_t end = viewer.GetDocumentEnd();
    // Start 50 is beyond the document and greater than the end. The bounds are put in order and
    // cut to the document, which leaves 10 up to the document's end, and the change is logged
    // once.
    viewer.AddAnnotation(1, 5, 0, 0x00FFFF, 50, 10);
    EXPECT_EQ(1, Logged("Annotation was adjusted. Passed Start:50 Passed End:10 Calc Start:10 Calc End:" +
                        std::to_string(end) + " Doc End:" + std::to_string(end)));
    uint32_t s = 0, e = 0;
    ASSERT_TRUE(viewer.GetAnnotationOffsets(5, s, e));
    EXPECT_EQ(10u, s);
    EXPECT_EQ(end, e);
    EXPECT_TRUE(listener.calls.empty());  // AddAnnotation tells no listener

    // Without a selection the call adds nothing and stays silent. With 2 to 8 selected, below, it
    // adds the annotation and tells the listener the bounds.
    viewer.AddAnnotationToSelection(1, 6, 0, 0x00FFFF, eHighlight);  // nothing selected
    EXPECT_FALSE(viewer.GetAnnotationOffsets(6, s, e));
    EXPECT_TRUE(listener.calls.empty());
    Select(viewer, 2, 8);
    viewer.AddAnnotationToSelection(1, 6, 0, 0x00FFFF, eHighlight);
    EXPECT_EQ((std::vector<std::string>{"added 2 8"}), listener.calls);

    int32_t data = 0, user = 0;
    // Annotation 6 covers 2 to 8. Asked for 3 to 7, both bounds are off by one and match; asked
    // for 4 to 8, the start is off by two and does not.
    EXPECT_FALSE(viewer.FindAnnotationByOffsets(4, 8, data, user));
    EXPECT_TRUE(viewer.FindAnnotationByOffsets(3, 7, data, user));
    EXPECT_EQ(6, data);
    EXPECT_EQ(6, viewer.GetAnnotationOfSelection());
    std::vector<int32_t> found;
    // Annotation 6 begins at 2 and is listed before 5, which begins at 10, although 5 was added
    // first. The upper bound may lie beyond the document.
    viewer.CollectAnnotations(0, 100, 1, found);
    EXPECT_EQ((std::vector<int32_t>{6, 5}), found);
    // Replacing keeps the data number and moves the range, so looking up 6 now gives the new
    // start.
    viewer.ReplaceAnnotation(1, 6, 0, 0x00FFFF, 20, 30);
    ASSERT_TRUE(viewer.GetAnnotationOffsets(6, s, e));
    EXPECT_EQ(20u, s);
    viewer.RemoveAllAnnotations();
    EXPECT_FALSE(viewer.GetAnnotationOffsets(5, s, e));
}

TEST_F(ViewerAnnotations, EngineQueriesMatchWithinOneAndSkipNegativeValues)
{
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", std::string(60, 'x'));
    viewer.AddAnnotation(0, 1, 0, 0xFF, 11, 19);
    viewer.AddAnnotation(0, -4, 0, 0xFF, 30, 40);
    // The queries go to the engine layer over the same engine the viewer uses, so annotations
    // added through the viewer are visible to it.
    CViewerTechApi api(viewer.GetEngine());
    int32_t data = 0, user = 0;
    // The tolerance also works outward: 11 to 19 is found by asking for 10 to 20. With 12 to 20
    // the start is two away, and the query fails.
    EXPECT_TRUE(api.FindAnnotationByOffsets(10, 20, data, user));
    EXPECT_EQ(1, data);
    viewer.RemoveAllAnnotations();
    viewer.AddAnnotation(0, 1, 0, 0xFF, 12, 20);
    EXPECT_FALSE(api.FindAnnotationByOffsets(10, 20, data, user));
    // Added again because clearing the annotations above removed it too. From here on the negative
    // number must be passed over by the lookup, by the query for the selection and by scrolling.
    viewer.AddAnnotation(0, -4, 0, 0xFF, 30, 40);
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(api.GetAnnotationOffsets(-4, s, e));
    Select(viewer, 30, 40);
    // The selection covers the annotation exactly, yet the answer is 0, the value for none found.
    EXPECT_EQ(0, api.GetAnnotationOfSelection());
    viewer.ScrollToAnnotation(-4);
    ASSERT_EQ(1u, m_ui.Calls().size());
    // A position of 0 means that the message begins with this sentence; whatever follows it is not
    // checked.
    EXPECT_EQ(0u, m_ui.Calls()[0].text.find("The annotation you are seeking cannot be displayed."));

    // Equal bounds select nothing; the range test holds at both bounds in either order.
    VTPOS a = At(viewer, 5), b = At(viewer, 9);
    // Sets a known selection first, so that the refused equal bounds can be shown to leave its
    // start at 1.
    Select(viewer, 1, 2);
    EXPECT_EQ(0, api.SelectRange(a, a));
    uint32_t low = 0, high = 0;
    api.GetSelectionOffsets(low, high);
    EXPECT_EQ(1u, low);
    for (uint32_t p : {5u, 9u, 7u})
        EXPECT_TRUE(api.IsPositionInRange(At(viewer, p), b, a)) << p;
    EXPECT_FALSE(api.IsPositionInRange(At(viewer, 10), a, b));
}

TEST_F(ViewerAnnotations, MarkersAndBookmarksAtLoad)
{
    // "A" begins where its begin link ends (offset 4) and ends where its end link ends.
    std::string html = "<html><body><p><a href=\"beginvxnannotation:A\">abcd</a> middle text "
                       "<a href=\"endvxnannotation:A\">efgh</a> <a href=\"endvxnannotation:B\">ij</a> "
                       "<a name=\"Intro\">Intro</a> <a href=\"copywithreference:123 F.3d 456, *460\">*460</a>"
                       "</p></body></html>";
    CViewerTechWnd viewer;
    Open(viewer, "a.html", html);
    const auto& ranges = viewer.GetMarkedRanges();
    // Asserted because the lookups by name below would throw for a missing range.
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(4u, ranges.at("A").start);
    // "abcd" takes 0 to 4 and the text between the links 13 characters, so "efgh" runs from 17 to
    // 21. The range thus includes the text of its end link but not that of its begin link.
    EXPECT_EQ(21u, ranges.at("A").end);
    EXPECT_EQ(0u, ranges.at("A").pageKey);  // no page list
    EXPECT_EQ(0u, ranges.at("B").start);    // no begin seen
    EXPECT_EQ(1u, viewer.GetBookmarks().count("Intro"));
    ASSERT_EQ(1u, viewer.GetStarAnnotations(false).size());
    // The annotation's text is the link's address without the "copywithreference:" prefix, in the
    // form the citation parser takes.
    EXPECT_EQ("123 F.3d 456, *460", viewer.GetStarAnnotations(false).front()->GetText().str());
}

TEST_F(ViewerAnnotations, AnEndMarkerTakesThePageNameOfItsEnd)
{
    std::string html = "<html><body>";
    // Enough paragraphs to push both markers onto the third page, which the check of the page
    // count below relies on.
    for (int i = 0; i < 130; ++i)
        html += "<p>paragraph " + std::to_string(i) + "</p>";
    html += "<p><a href=\"beginvxnannotation:A\">x</a> y <a href=\"endvxnannotation:A\">z</a> after</p><p>the end</p></body></html>";
    fs::path doc = Write("three.html", html);
    fs::path pageMl = m_dir / "pages.xml";
    {
        // The page list is written before the viewer exists, so the test takes its own reference
        // to the library for the creator's work and gives it back afterwards.
        ASSERT_TRUE(ViewerTechAddRef());
        CViewerTechPageInfoCreator creator(false);
        creator.CreatePageInfoXml(doc.string(), pageMl.string());
        ViewerTechRelease();
    }
    CViewerTechWnd viewer;
    // The shared helper cannot be used here, since it loads a file without a page list. Requests
    // are therefore not counted in this test.
    viewer.AttachEngine(CViewerTechEngine::Make());
    viewer.ViewFileWithPageList(doc.string(), pageMl.string());
    viewer.WaitUntilDocumentLoaded();
    ASSERT_EQ(3, viewer.GetPageCount());
    ASSERT_EQ(1u, viewer.GetMarkedRanges().count("A"));
    // The page number sits in the upper 16 bits of the key: page 3 is 3 * 65536, or 0x30000.
    // Without a page list the key is 0, as the test above shows.
    EXPECT_EQ(0x30000u, viewer.GetMarkedRanges().at("A").pageKey);
}

TEST_F(ViewerAnnotations, ClicksOnItemsReachTheListeners)
{
    std::string html = "<html><body><p><a name=\"Intro\">Intro</a> text <a href=\"#Intro\">back</a> and "
                       "<a href=\"http://example.com/\">out</a></p></body></html>";
    CViewerTechWnd viewer;
    CRecordingListener listener;
    viewer.AddListener(&listener);
    Open(viewer, "a.html", html);
    // The link to the bookmark: the engine reports its event on the button's release over it.
    VWANNOTATIONQUERY q{};
    q.size = sizeof q;
    q.query = VW_QUERY_FIRST;
    std::vector<std::pair<int32_t, uint32_t>> items;  // data, start
    // Walks the document's annotations: the engine returns 0 while it finds one. The start of the
    // one just found must be handed back before asking for the next, or the walk would not move
    // on. The items come out as the named anchor, the inner link and the outer link.
    for (intptr_t r = viewer.GetEngine()->Send(VW_QUERY_ANNOTATION, 0, reinterpret_cast<intptr_t>(&q)); r == 0;
         r = viewer.GetEngine()->Send(VW_QUERY_ANNOTATION, 0, reinterpret_cast<intptr_t>(&q))) {
        items.emplace_back(q.data, q.start.offset);
        q.given = q.start;
        q.query = VW_QUERY_NEXT;
    }
    ASSERT_EQ(3u, items.size());
    Select(viewer, 30, 30);
    // Handles what is already queued, so that it does not mix with the notifications made by hand
    // below.
    viewer.PumpNotifications();
    VWANNOTATIONEVENT event{sizeof(VWANNOTATIONEVENT), 1, items[1].first, 0};
    VWNOTIFICATION n{};
    n.message = VWN_ANNOTATION_EVENT;
    // The notification points to the event instead of holding a copy, so changing the event's
    // fields below is enough to send the same notification with new contents.
    n.lParam = reinterpret_cast<intptr_t>(&event);
    // Event 1 is the click. On a link to a bookmark the viewer both moves the selection to the
    // bookmark and reports the link.
    viewer.HandleNotification(n);
    uint32_t s = 0, e = 0;
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(0u, s);  // jumped to the bookmark "Intro"
    EXPECT_EQ(0u, e);
    event.data = items[0].first;
    viewer.HandleNotification(n);
    event.event = 4;
    viewer.HandleNotification(n);
    // The engine gives the target of the inner link as "#\l Intro", not as the "#Intro" written in
    // the page.
    EXPECT_EQ((std::vector<std::string>{"link 0 " + std::to_string(items[1].first) + " #\\l Intro",
                                        "bookmark Intro", "event4"}),
              listener.calls);

    // A right click found by hit test reports the item as a right click and keeps the selection.
    listener.calls.clear();
    Select(viewer, 2, 4);
    viewer.PumpNotifications();
    // The hit is filled in by hand, so the point 12,34 need not lie over the item; the viewer goes
    // by the data number it carries.
    VWHITTEST hit{};
    hit.onItem = 1;
    hit.data = items[2].first;
    EXPECT_EQ(1, viewer.OnRightClick(12, 34, &hit));
    EXPECT_EQ((std::vector<std::string>{"link-right 0 " + std::to_string(items[2].first) +
                                        " http://example.com/ 12,34"}),
              listener.calls);
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(2u, s);
    EXPECT_EQ(4u, e);
    // The next left click is a left click again.
    listener.calls.clear();
    // The notification still points to this event, so assigning new contents is all that is
    // needed. The call must begin with "link 0" and not "link-right", which shows that the right
    // click left no state behind.
    event = {sizeof(VWANNOTATIONEVENT), 1, items[2].first, 0};
    viewer.HandleNotification(n);
    EXPECT_EQ(1u, listener.calls.size());
    EXPECT_EQ(0u, listener.calls[0].find("link 0"));
}

TEST_F(ViewerAnnotations, GoingToAnnotationsAndLocations)
{
    // A location for ScrollToLocation.
    struct SLocation : TvrAx::ITvrAxLocation {
        // Holds plain offsets without checking them, so a range beyond the document can be passed
        // on purpose.
        SLocation(uint32_t s, uint32_t e) : s(s), e(e) {}
        uint32_t GetStart() const override { return s; }
        uint32_t GetEnd() const override { return e; }
        uint32_t s, e;
    };
    CViewerTechWnd viewer;
    Open(viewer, "a.txt", Lines(200));
    viewer.GoToFirstAnnotation();  // none: nothing happens
    viewer.AddAnnotation(0, 1, 0, 0xFF, 10, 20);
    viewer.AddAnnotation(0, 2, 0, 0xFF, 1500, 1510);
    viewer.GoToFirstAnnotation();
    uint32_t s = 0, e = 0;
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(10u, s);
    // Moves on from the current selection, so the steps depend on where the previous call left it:
    // from 10 to 1500, then nowhere, then back to 10.
    viewer.GoToNextAnnotation();
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(1500u, s);
    EXPECT_EQ(3, static_cast<int>(viewer.GetEngine()->Send(VW_CURRENT_PAGE, 0, 0)));
    viewer.GoToNextAnnotation();  // past the last: the selection stays
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(1500u, s);
    viewer.GoToPreviousAnnotation();
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(10u, s);

    viewer.ScrollToLocation(std::make_shared<SLocation>(30, 40));
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(30u, s);
    EXPECT_EQ(40u, e);
    // The text has 1690 characters, so an end of 99999 is refused with an exception instead of
    // being cut to the document.
    EXPECT_EQ("Invalid location information.",
              ThrownText([&] { viewer.ScrollToLocation(std::make_shared<SLocation>(30, 99999)); }));
    // Scrolling to an annotation by its data number also selects its whole range.
    viewer.ScrollToAnnotation(2);
    viewer.GetSelectionOffsetsRaw(s, e);
    EXPECT_EQ(1500u, s);
    EXPECT_EQ(1510u, e);
}

TEST_F(ViewerAnnotations, AMissingFilterLibraryIsToldAtCreate)
{
    // The folder must be changed before the viewer is created, as that is when the library is
    // loaded. The fixture's teardown resets it for the next test.
    SetViewerTechFolder((m_dir / "nowhere").string());
    CViewerTechWnd viewer;
    EXPECT_EQ(0, viewer.Create());
    ASSERT_EQ(1u, m_ui.Calls().size());
    EXPECT_EQ("Viewer Tech DLL load failed.  Verify the SCCVW.DLL is in the same directory as the executable.",
              m_ui.Calls()[0].text);
    EXPECT_FALSE(viewer.GetEngine());
    // Asked anyway, the window without an engine answers as an engine that refuses every request:
    // an offset it cannot convert is an error, the rest find nothing.
    uint32_t start = 7, end = 7;
    EXPECT_THROW(viewer.GetSelectionOffsets(start, end), CCXException);
    viewer.GetSelectionOffsetsRaw(start, end);
    // Equal bounds mean an empty selection, whatever offset they hold.
    EXPECT_EQ(start, end);
    EXPECT_FALSE(viewer.HasSelection());
    int32_t data = 0, user = 0;
    EXPECT_FALSE(viewer.FindAnnotationByOffsets(0, 5, data, user));
    EXPECT_FALSE(viewer.GetAnnotationOffsets(1, start, end));
    std::vector<int32_t> found;
    viewer.CollectAnnotations(0, 100, -1, found);
    EXPECT_TRUE(found.empty());
    // The answer is not compared; the line requires that the call returns without an engine, even
    // when asked for the user value.
    viewer.GetAnnotationOfSelection(&user);
}

TEST_F(ViewerAnnotations, CommandRequestsAreMappedAndOffered)
{
    EXPECT_EQ(8u, CViewerTechWnd::MapEngineCommand(65568));
    EXPECT_EQ(10u, CViewerTechWnd::MapEngineCommand(83038));
    // 0 means that the engine's command has no counterpart. Such a request is answered with 0 and
    // never offered to the handlers, as the empty list below shows.
    EXPECT_EQ(0u, CViewerTechWnd::MapEngineCommand(65577));
    CViewerTechWnd viewer;
    Handler yes(true), no(false);
    viewer.AddCommandHandler(&yes);
    VWNOTIFICATION n{};
    n.message = VWN_COMMAND;
    n.lParam = 65577;
    EXPECT_EQ(0, viewer.HandleNotification(n));
    EXPECT_TRUE(yes.seen.empty());
    // This one maps to command 1, and the handler gets that mapped number, not the engine's.
    n.lParam = 65572;
    EXPECT_EQ(1, viewer.HandleNotification(n));
    viewer.AddCommandHandler(&no);
    // With a refusing handler added, the same request returns 0, although the first handler is
    // asked again and still accepts. Its list therefore holds the command twice.
    EXPECT_EQ(0, viewer.HandleNotification(n));
    EXPECT_EQ((std::vector<uint32_t>{1, 1}), yes.seen);
}

}  // namespace
