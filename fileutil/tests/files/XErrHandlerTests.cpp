#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileErrObj.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Shown {
    std::vector<std::string> texts;
    Shown()
    {
        XSetMessageBoxFn([this](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            return XID_OK;
        });
    }
    ~Shown() { XSetMessageBoxFn(nullptr); }
};

class CountingHandler : public XErrHandler {
public:
    std::vector<std::string> seen;
    void OnError() override { seen.push_back(GetName()); }
};

TEST(XErrHandler, RaisedErrorsUseTheDefaultTextAndShowOnce)
{
    Shown shown;
    XRaiseError("XERR_FILEBADPATH", "C:\\x");
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADPATH");
    EXPECT_EQ(XGetErrorText(), "Problem XERR_FILEBADPATH  occurred.");
    EXPECT_TRUE(XHasError());
    EXPECT_TRUE(XIsError("XERR_FILEBADPATH"));
    EXPECT_FALSE(XIsError("xerr_filebadpath"));
    XShowError();
    XShowError();
    EXPECT_EQ(shown.texts.size(), 1u);

    XSetError("XERR_NONE", "nothing");
    XShowError();
    EXPECT_EQ(shown.texts.size(), 1u);

    XClearError();
    EXPECT_FALSE(XHasError());
    EXPECT_EQ(XGetErrorName(), "");
}

TEST(XErrHandler, CriticalShowsOnceAndCounts)
{
    Shown shown;
    CountingHandler handler;
    XErrorHandlerScope scope(&handler);
    handler.Critical();
    handler.Critical();
    EXPECT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(handler.GetCriticalCount(), 2);
    EXPECT_EQ(handler.GetName(), "XERR_CRITICAL");
    EXPECT_TRUE(XIsCritical());
    // The missing template passes through "XERR_RESDATA" first; the code asked for stays.
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"XERR_RESDATA", "XERR_CRITICAL"}));
}

TEST(XErrHandler, MissingResDataRaisesExceptForItself)
{
    CountingHandler handler;
    XErrorHandlerScope scope(&handler);
    std::string text;
    EXPECT_FALSE(XLoadResData(text, "XERR_RESDATA"));
    EXPECT_TRUE(handler.seen.empty());
    EXPECT_FALSE(XLoadResData(text, "NO_SUCH_TEMPLATE"));
    EXPECT_EQ(handler.seen, std::vector<std::string>{"XERR_RESDATA"});
    EXPECT_FALSE(XLoadResString(text, 999999));
    EXPECT_EQ(handler.GetName(), "XERR_RESSTRING");
}

TEST(XErrHandler, StackPushPopAndPassDown)
{
    XClearError();
    CountingHandler outer;
    XPushErrorHandler(&outer);
    {
        CountingHandler inner;
        XErrorHandlerScope scope(&inner);
        EXPECT_EQ(XGetErrorHandler(), &inner);
        XRaiseError("XERR_FILEGENERIC");
        EXPECT_EQ(outer.GetName(), "");
        XPassErrorDown();
        EXPECT_EQ(outer.GetName(), "XERR_FILEGENERIC");
        EXPECT_EQ(XGetErrorHandler(), &inner);
    }
    EXPECT_EQ(XGetErrorHandler(), &outer);
    EXPECT_EQ(XPopErrorHandler(), &outer);
    XErrorHandlerScope none(nullptr);
    EXPECT_NE(XGetErrorHandler(), &outer);
}

TEST(XErrHandler, EachThreadHasItsOwnHandler)
{
    XClearError();
    std::thread([] { XRaiseError("XERR_FILEDISKFULL"); }).join();
    EXPECT_FALSE(XHasError());
    XRaiseError("XERR_FILEHARDIO");
    std::string other;
    std::thread([&] { other = XGetErrorName(); }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(XGetErrorName(), "XERR_FILEHARDIO");
}

TEST(XErrHandler, ErrorNumberTables)
{
    struct Row {
        int number;
        const char* code;
    };
    for (const Row& row : {Row{1, "XERR_FILEACCESSDENIED"}, Row{13, "XERR_FILEACCESSDENIED"},
                           Row{2, "XERR_FILENOTFOUND"}, Row{23, "XERR_FILENOTFOUND"}, Row{5, "XERR_FILEHARDIO"},
                           Row{22, "XERR_FILEHARDIO"}, Row{9, "XERR_FILEBADHANDLE"}, Row{20, "XERR_FILEBADPATH"},
                           Row{24, "XERR_FILETOOMANYOPEN"}, Row{36, "XERR_FILESHAREVIOLATION"},
                           Row{17, "XERR_FILEGENERIC"}})
        EXPECT_STREQ(XErrnoCode(row.number), row.code) << row.number;
    for (const Row& row : {Row{2, "XERR_FILENOTFOUND"}, Row{67, "XERR_FILENOTFOUND"}, Row{15, "XERR_FILEBADPATH"},
                           Row{35, "XERR_FILETOOMANYOPEN"}, Row{82, "XERR_FILEACCESSDENIED"},
                           Row{6, "XERR_FILEBADHANDLE"}, Row{16, "XERR_FILEREMOVECURRENT"},
                           Row{18, "XERR_FILEDIRECTORYFULL"}, Row{25, "XERR_FILEBADSEEK"},
                           Row{88, "XERR_FILEHARDIO"}, Row{32, "XERR_FILESHAREVIOLATION"},
                           Row{33, "XERR_FILELOCKVIOLATION"}, Row{1000, "XERR_FILEGENERIC"}})
        EXPECT_STREQ(XWinErrorCode(static_cast<uint32_t>(row.number)), row.code) << row.number;
    for (const Row& row : {Row{2, "2"}, Row{3, "20"}, Row{53, "20"}, Row{161, "20"}, Row{4, "24"}, Row{36, "24"},
                           Row{6, "9"}, Row{39, "28"}, Row{112, "28"}, Row{183, "17"}, Row{5, "13"}}) {
        SetLastError(static_cast<uint32_t>(row.number));
        EXPECT_EQ(std::to_string(XSetErrnoFromWin32()), row.code) << row.number;
    }
}

TEST(XErrHandler, DiskFullNamesTheDriveAndExecErrorsMap)
{
    CountingHandler handler;
    XErrorHandlerScope scope(&handler);
    XFileErrObj obj;
    obj.RaiseErrno(28, "D:\\data\\f.bin");
    EXPECT_EQ(handler.GetName(), "XERR_FILEDISKFULL");
    EXPECT_EQ(handler.GetText(), "The disk D: is full.");
    XRaiseExecError(11, "/bin/x");
    EXPECT_EQ(handler.GetName(), "XERR_EXECBADEXEC");
    XRaiseExecError(161, "C:\\tools\\x.exe");
    EXPECT_EQ(handler.GetName(), "XERR_FILEBADPATH");
    XRaiseExecError(14, nullptr);
    EXPECT_EQ(handler.GetName(), "XERR_OUTOFMEMORY");
}

TEST(XErrHandler, FormatErrorMessageCutsLineBreaks)
{
    EXPECT_EQ(FormatErrorMessage(2), "The system cannot find the file specified.");
    EXPECT_EQ(FormatErrorMessage(0xDEAD), "<error lookup failed!>");
}

} // namespace
