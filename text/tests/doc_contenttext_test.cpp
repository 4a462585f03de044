/*
 * Round-trips text through a TOM content object: each set replaces the whole story, RTF taken from
 * one object restores the text in another, and reading from an object without Init is refused.
 */
#include "document/doc/contenttext.h"

#include "text/pub/tomcontent.h"

#include <gtest/gtest.h>

namespace {

TEST(DocContentText, SetsAndGetsTheWholeStory) {
    pub_TOMContent content;
    ASSERT_EQ(content.Init(), pub_Ok);
    ASSERT_EQ(doc_SetContentText(content, "Hello \xe9", false), pub_Ok);
    typ_String text;
    ASSERT_EQ(doc_GetContentText(content, text, false), pub_Ok);
    EXPECT_EQ(text, "Hello \xe9");

    ASSERT_EQ(doc_SetContentText(content, "Bye", false), pub_Ok);
    ASSERT_EQ(doc_GetContentText(content, text, false), pub_Ok);
    EXPECT_EQ(text, "Bye") << "the whole text is replaced";

    ASSERT_EQ(doc_SetContentText(content, "Hello \xe9", false), pub_Ok);
    typ_String rtf;
    ASSERT_EQ(doc_GetContentText(content, rtf, true), pub_Ok);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1"));
    // A fresh object shows that the text comes out of the RTF alone, since the first one still
    // holds the same story.
    pub_TOMContent other;
    ASSERT_EQ(other.Init(), pub_Ok);
    ASSERT_EQ(doc_SetContentText(other, rtf, true), pub_Ok);
    ASSERT_EQ(doc_GetContentText(other, text, false), pub_Ok);
    EXPECT_EQ(text, "Hello \xe9");

    pub_TOMContent uninitialised;
    EXPECT_EQ(doc_GetContentText(uninitialised, text, false), pub_InvalidArgument);
}

} // namespace
