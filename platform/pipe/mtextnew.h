// The pipe library's multi-row text entity ("ZOR_MTEXTNEW") and the edit
// method the library calls when the user edits one.
//
// The library also answers the host when the user edits an entity
// (AcApDocument::editEntity): a multi-row text goes to its edit method, a
// floor frame to the kernel's (TDbFloorRect::Edit); any other entity has
// none (RTERROR).
//
// The text is the kernel's multi-row text with pages: the content (text,
// style, rotation, location, alignment 10/11/12/14, line space) is the
// kernel's, the page size, the gap between pages and the layout (0
// horizontal, 1 vertical) are the library's. The content carries run codes
// "$colour|height|underline$" that the entity interprets when it draws; it
// shows the characters between them, rows breaking at line feeds (a
// carriage return before one takes no room).
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktextpos.h"

class TDbMTextNew : public TDbMText
{
    ACRX_DECLARE_MEMBERS(TDbMTextNew)
public:
    using EditMethod = int (*)(AcDbObjectId);

    TDbMTextNew() = default;

    // Installs the function called when the user edits such a text; returns
    // the one it replaces (null at first).
    static EditMethod SetEditMethod(EditMethod method);
    static EditMethod GetEditMethod();
    // Calls the installed method for a text; 0 when there is none.
    static int Edit(AcDbObjectId id);

    // Paper units for flag 1, drawing units (times the drawing scale) for
    // 0; values not above zero are refused.
    double GetPageWidth(int flag = 1) const { return ToWorld(m_dPageWidth, flag); }
    void SetPageWidth(double width, int flag = 1);
    double GetPageHeight(int flag = 1) const { return ToWorld(m_dPageHeight, flag); }
    void SetPageHeight(double height, int flag = 1);
    // The gap between two pages; zero is allowed, a negative gap refused.
    double GetPageDist(int flag = 1) const { return ToWorld(m_dPageDist, flag); }
    void SetPageDist(double dist, int flag = 1);
    int GetPageStyle() const { return m_nPageStyle; }
    // 0 or 1; anything else is refused.
    void SetPageStyle(int style);

    // The word under a world point: the run of non-blank characters of the
    // row holding the character under it, as positions of an editing box
    // that holds the content without its run codes and counts a
    // double-byte character twice. False, and the outputs untouched, when
    // the point is on no character.
    bool GetCurWordPos(const AcGePoint3d& pt, int& start, int& end) const;

private:
    friend struct TMTextNewDecl;
    double m_dPageWidth = 200.0; // paper units
    double m_dPageHeight = 200.0;
    double m_dPageDist = 7.0;
    int m_nPageStyle = 0;
};
