// The Effects window tests' setting: the editors' world with its own settings folder, a screen
// of a fixed size, and builders of the selected objects the pages tell apart.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "testdata/editorsworld.h"
#include "testdata/tempfolder.h"

class CuiEffectsFixture : public ::testing::Test {
protected:
    CuiEffectsFixture();
    ~CuiEffectsFixture() override;

    // A title text item on the first page's first layer; its text object holds the font.
    prs_ObjectProxy AddTitle(const typ_String& font = "Arial");
    // A body text frame item.
    prs_ObjectProxy AddFrame();
    // An item holding a graphic of that "subtype" (4 is a raster picture).
    prs_ObjectProxy AddGraphic(std::int32_t subtype);
    // A raster placement, which is not an item.
    prs_ObjectProxy AddRasterPlacement();
    // The text object of a title or the frame of a text frame item.
    static prs_ObjectProxy Content(const prs_ObjectProxy& item);

    void Select(std::initializer_list<prs_ObjectProxy> objects);
    std::size_t UndoCount();

    testdata::TempFolder m_home;
    testdata::EditorsWorld m_world;

private:
    prs_ObjectProxy Layer();
    prs_ObjectProxy PlaceItem(const prs_ObjectProxy& content);
};
