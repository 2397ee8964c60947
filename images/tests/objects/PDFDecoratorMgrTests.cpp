// The PDF decorator manager: order, the first refusal ending the finish, and positions from 0.
#include "images/objects/PDFDecoratorMgr.h"
#include "images/tests/support/ImageTestHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QvImage;

// Several of these write into one shared list, so the list shows the order of calls across
// decorators and not just within one.
class CRecordingDecorator : public IPDFDecorator {
public:
    CRecordingDecorator(std::vector<std::string>& calls, std::string name, bool accept)
        : m_calls(calls), m_name(std::move(name)), m_bAccept(accept)
    {
    }
    bool Finish(const char* pdfPath) override
    {
        // The call is recorded before the answer is given, so a decorator that refuses still
        // appears in the list.
        m_calls.push_back(m_name + " finish " + pdfPath);
        return m_bAccept;
    }
    void Decorate(IPDFDecoratedDocument&) override { m_calls.push_back(m_name + " decorate"); }

private:
    // Held by reference: the list must outlive the decorators. In the test it is declared before
    // the manager, so it is destroyed after it.
    std::vector<std::string>& m_calls;
    std::string m_name;
    bool m_bAccept;
};

TEST(PDFDecoratorMgr, DecoratorsRunInOrderAndTheFirstRefusalEndsTheFinish)
{
    imagetest::ImageHome home;
    CPDFDecoratorMgr empty;
    IPDFDecoratedDocument document;
    // A manager without decorators does nothing in Decorate and reports success from Finish.
    empty.Decorate(document);
    EXPECT_TRUE(empty.Finish("out.pdf"));

    std::vector<std::string> calls;
    CPDFDecoratorMgr manager;
    for (const auto& [name, accept] : std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", false}, {"c", true}})
        manager.AddDecorator(std::make_shared<CRecordingDecorator>(calls, name, accept));
    manager.Decorate(document);
    // Decorate has no result and reaches all three. Finish stops at b, so c has no finish entry in
    // the list.
    EXPECT_FALSE(manager.Finish("out.pdf"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a decorate", "b decorate", "c decorate", "a finish out.pdf",
                                               "b finish out.pdf"}));

    EXPECT_TRUE(manager.GetDecorator(0));
    EXPECT_EQ(manager.GetDecorator(2)->Finish("x"), true);
    // Checked before the bad index is used, so the log entry found afterwards must come from
    // GetDecorator(3). Index 3 equals the count, and the manager logs it and returns null.
    EXPECT_FALSE(home.Logged("Subscript out of range"));
    EXPECT_FALSE(manager.GetDecorator(3));
    EXPECT_TRUE(home.Logged("Subscript out of range"));
}

} // namespace
