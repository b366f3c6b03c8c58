// Static texts: the text is kept up to 259 characters, a double-byte character is never cut in half,
// and a label is never the target of the mouse.
#include "dialog_test_fixture.h"

#include <string>

namespace {

class StaticTextTest : public DialogTest {
protected:
    CDXUTStatic* AddLabel(LPCSTR text)
    {
        CDXUTStatic* label = nullptr;
        EXPECT_EQ(S_OK, m_dialog.AddStatic(5, text, 270, 90, 40, 20, false, &label));
        return label;
    }
};

TEST_F(StaticTextTest, KeepsAtMost259Characters)
{
    const std::string dbcs = "\x83\x4c"; // キ in code page 932
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"", ""},
        {"1000", "1000"},
        {std::string(259, 'a'), std::string(259, 'a')},
        {std::string(260, 'b'), std::string(259, 'b')},
        {std::string(5000, 'c'), std::string(259, 'c')},
        {std::string(257, 'd') + dbcs, std::string(257, 'd') + dbcs},
        {std::string(258, 'e') + dbcs + "f", std::string(258, 'e')}, // not half a character
    };
    CDXUTStatic* label = AddLabel("");
    ASSERT_NE(nullptr, label);
    for (const Case& c : cases) {
        EXPECT_EQ(S_OK, label->SetText(c.text.c_str()));
        EXPECT_EQ(c.kept, label->GetText()) << "text of " << c.text.size() << " bytes";
    }
}

TEST_F(StaticTextTest, ConstructionTruncatesLikeSetTextAndNullIsEmpty)
{
    const std::string longText(300, 'x');
    EXPECT_EQ(std::string(259, 'x'), AddLabel(longText.c_str())->GetText());
    CDXUTStatic* label = AddLabel("1000");
    EXPECT_EQ(S_OK, label->SetText(nullptr));
    EXPECT_STREQ("", label->GetText());
}

TEST_F(StaticTextTest, FoundOnlyByIdAndType)
{
    CDXUTStatic* label = AddLabel("100");
    EXPECT_EQ(label, m_dialog.GetControl(5, DXUT_CONTROL_STATIC));
    EXPECT_EQ(nullptr, m_dialog.GetControl(5, DXUT_CONTROL_SLIDER));
    EXPECT_EQ(nullptr, m_dialog.GetControl(6, DXUT_CONTROL_STATIC));
    EXPECT_EQ(nullptr, m_dialog.GetControl(-1, DXUT_CONTROL_STATIC));
}

TEST_F(StaticTextTest, LabelOverASliderLeavesTheSliderClickable)
{
    // The range label "6" overlaps the slider's lower half, as in the settings dialog.
    m_dialog.AddSlider(4, 120, 90, 140, 20, 6, 1000, 500);
    m_dialog.AddStatic(-1, "6", 110, 100, 20, 20);
    Click(120, 105);
    EXPECT_EQ(6, static_cast<CDXUTSlider*>(m_dialog.GetControl(4, DXUT_CONTROL_SLIDER))->GetValue());
}

} // namespace
