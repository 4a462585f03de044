/*
 * Contexts are opened and closed in nested blocks, and the tests compare the lines they log and
 * the pointer to the current context. The constructor logs the begin line and the destructor the
 * end line, so the braces set the order. The capturing sink takes level 9, which lets both level 5
 * and level 9 lines through.
 */
#include "core/dia/context.h"

#include "core/tests/dia_capturefixture.h"

#include <gtest/gtest.h>

namespace {

class DiaDiagnosticContext : public DiaCaptureFixture {};

} // namespace

TEST_F(DiaDiagnosticContext, LogsNothingWhileContextLoggingIsOff) {
    {
        dia_DiagnosticContext context("void f()", 5);
        EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), nullptr);
    }
    EXPECT_TRUE(m_capture->GetLines().empty());
}

TEST_F(DiaDiagnosticContext, NestedContextsLogBeginAndEndAtTheirLevels) {
    dia_SetContextLogging(true);
    {
        dia_DiagnosticContext outer(
            "doc_DocDocument * flt_QN6Filter::Open(const typ_String &FileName)", 5);
        {
            dia_DiagnosticContext inner("void img_Bitmap::Rotate()", 9);
            EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), &inner);
        }
        EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), &outer);
    }
    EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), nullptr);
    const std::vector<dia_CaptureLog::Line> expected = {
        {"Begin Context: doc_DocDocument * flt_QN6Filter::Open(const typ_String &FileName)", 5},
        {"Begin Context: void img_Bitmap::Rotate()", 9},
        {"End Context:   void img_Bitmap::Rotate()", 9},
        {"End Context:   doc_DocDocument * flt_QN6Filter::Open(const typ_String &FileName)", 5},
    };
    EXPECT_EQ(m_capture->GetLines(), expected);
}

// The switch counts at the moment a context opens and again when it closes. With logging off,
// hidden opens without a begin line; it closes with logging on and logs its end line, and outer
// then closes silently. The current context must still go back to outer and then to null.
TEST_F(DiaDiagnosticContext, SwitchingLoggingWhileOpenKeepsTheCurrentContextSound) {
    dia_SetContextLogging(true);
    {
        dia_DiagnosticContext outer("outer", 5);
        dia_SetContextLogging(false);
        {
            dia_DiagnosticContext hidden("hidden", 5);
            dia_SetContextLogging(true);
        }
        EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), &outer);
        dia_SetContextLogging(false);
    }
    EXPECT_EQ(dia_DiagnosticContext::GetCurrent(), nullptr);
    EXPECT_EQ(m_capture->GetTexts(),
              (std::vector<typ_String>{"Begin Context: outer", "End Context:   hidden"}));
}
