// The Shape page of the Effects window: the envelope shape that bends an item's content and the
// item's frame shape (a rectangle or an arc either way).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editors/cui/propertypage.h"

#include "core/typ/string.h"

class cui_ListCtrlBase;
class wxCommandEvent;

class cui_ShapePropertyPage : public cui_ObjectPropertyPage {
public:
    static constexpr std::uint32_t kTemplate = 4170;
    static constexpr std::uint32_t kShapeList = 5518;

    cui_ShapePropertyPage();
    ~cui_ShapePropertyPage() override;

    // Items only, none of them a locked placement, a raster graphic or a text frame.
    bool CanEdit(prs_PersistentObjectIterator objects) override;
    bool GetControlValue(std::string_view key, xtp_Quantity& value, bool invert) override;
    bool SetControlValue(std::string_view key, const xtp_Quantity& value) override;
    void OnObjectChanged(prs_PersistentObject* object) override;
    void UpdateFromSelection() override;

    // The picture of a shape effect in the strip; 0 for a GUID outside the table.
    static int GetShapePicture(std::string_view guidText);

    cui_ListCtrlBase* GetShapeList() const;
    // The frame-shape index the buttons show (0 rectangle, 1 clockwise, 2 counter-clockwise).
    std::int16_t GetFrameShape();

protected:
    void OnInitDialog() override;

private:
    void FillList();
    void ShowFrameShape(std::int16_t index);
    void OnRowSelected(wxCommandEvent& event);
    void OnFrameShapeClicked(wxCommandEvent& event);

    std::vector<typ_String> m_shapeIds; // per list row, its shape's GUID text
    std::int16_t m_frameShape = 0;
};
