// "ChangeLayer": moves picked entities to the standard layer of a class
// chosen by button, or tags them as architecture entities; and the button
// dialog of the water product's variant.
#pragma once

#include "platform/mfc/afx.h"

// The architecture tag: extended data of this application holding this
// one string.
constexpr const wchar_t* kArchTagApp = L"LU-LAYER";
constexpr const wchar_t* kArchTagValue = L"Nemra";
// The chosen layer of the tag button.
constexpr const wchar_t* kArchTagMarker = L"lu";

// Dialog resources and the ids of their buttons.
constexpr UINT IDD_CHANGELAYER = 2003;
constexpr UINT IDD_CHANGELAY = 9015;
constexpr int IDC_BTN_WALL = 2001;
constexpr int IDC_BTN_COLUMN = 2010;
constexpr int IDC_BTN_WINDOW = 2002;
constexpr int IDC_BTN_STAIR = 2011;
constexpr int IDC_BTN_AXIS = 2003;
constexpr int IDC_BTN_DIMAXIS = 2012;
constexpr int IDC_BTN_SANIWARE = 2004;
constexpr int IDC_BTN_TEXT = 2013;
constexpr int IDC_BTN_EQUIP = 2014;
constexpr int IDC_BTN_WIRE = 2015;
constexpr int IDC_BTN_ELEMENT = 2016;
constexpr int IDC_BTN_ARCHTAG = 2040;
constexpr int IDI_CHANGELAYER = 1005;

// Both dialogs: each button sets m_csLayer (the current value of the
// kernel's layer-name global, or kArchTagMarker) and ends with OK; Cancel
// leaves it as it was.
class CChangeLayerDlg : public CDialog
{
public:
    explicit CChangeLayerDlg(CWnd* pParent = nullptr);
    ~CChangeLayerDlg() override;

    CString m_csLayer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Choose(const wchar_t* layer);
    afx_msg void OnWall();
    afx_msg void OnColumn();
    afx_msg void OnWindow();
    afx_msg void OnStair();
    afx_msg void OnAxis();
    afx_msg void OnDimAxis();
    afx_msg void OnSaniware();
    afx_msg void OnText();
    afx_msg void OnEquip();
    afx_msg void OnWire();
    afx_msg void OnElement();
    afx_msg void OnArchTag();
    DECLARE_MESSAGE_MAP()
};

// The water product's variant: no equipment, wire or element buttons.
class CChangeLayDlg : public CDialog
{
public:
    explicit CChangeLayDlg(CWnd* pParent = nullptr);
    ~CChangeLayDlg() override;

    CString m_csLayer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Choose(const wchar_t* layer);
    afx_msg void OnWall();
    afx_msg void OnColumn();
    afx_msg void OnWindow();
    afx_msg void OnStair();
    afx_msg void OnAxis();
    afx_msg void OnDimAxis();
    afx_msg void OnSaniware();
    afx_msg void OnText();
    afx_msg void OnArchTag();
    DECLARE_MESSAGE_MAP()
};

// Command "ChangeLayer".
void CmdChangeLayer();
