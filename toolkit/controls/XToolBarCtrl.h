// A tool bar control a dialog builds from a list of command ids and one
// bitmap strip, with tooltips from the string resources.
#pragma once

#include "platform/mfc/afx.h"

class XToolBarCtrl : public CToolBarCtrl
{
public:
    XToolBarCtrl();
    ~XToolBarCtrl() override;

    // One button per id (0: a separator); the bitmap resource bitmapId holds
    // the images of the non-separator entries, in order, and is also the
    // control's id.
    void InitToolBar(int* ids, int count, int bitmapId, CWnd* parent);
    // Adds a button style (BTNS_*) to the button of a command id.
    void SetStyle(int id, unsigned char style);

protected:
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};
