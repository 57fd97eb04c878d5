// Message maps: tables of {message, notification code, id range, handler}
// that CCmdTarget and CWnd search from the most derived class to CCmdTarget.
//
// A class declares DECLARE_MESSAGE_MAP() and defines its table between
// BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). Each entry
// macro makes a small thunk that unpacks wParam/lParam and calls the handler
// with the framework's signature, so module code reads as it would on
// Windows. Handlers that name a member take it as &Class::Member.
//
// Reflected notifications (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT and their
// _EX forms) are offered to the control first; an _EX handler that returns
// TRUE keeps the notification from the parent.
#pragma once

#include "platform/mfc/winmsg.h"

// The declarations below handle these classes by pointer alone, so incomplete types are enough
// here. A source file that expands the map macros needs the full definition of its own class,
// because each thunk casts a CCmdTarget* down to it.
class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;

namespace zmfc
{
// One message on its way through a message map.
struct MsgCall
{
    // No member has a default value, so whoever builds a call must fill in what the thunks read.
    // The original message is kept beside the unpacked id and code because thunks draw on both.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Range and _EX thunks hand this value to their handler, so it must hold the id that actually
    // arrived, not the first id of the entry. For WM_COMMAND it is the low word of wParam:
    // 0x030003E9 gives id 0x3E9 (1001) and code 0x300, which is EN_CHANGE.
    UINT id;          // control or command id (WM_COMMAND, WM_NOTIFY)
    UINT code;        // notification code
    // Passed unchecked to ON_NOTIFY handlers, which by the framework's convention write their
    // answer through it. It must therefore point at a valid slot before a notification thunk runs.
    // The notification thunks do not touch result.
    LRESULT* pResult; // WM_NOTIFY result slot
    // Set by thunks whose handler returns a value, and to TRUE after OnDrawItem and OnMeasureItem.
    // Thunks for other void handlers leave it as it was, so the caller should start it at the
    // value it wants to answer by default.
    LRESULT result;   // what the handler answers
};

// A thunk answers whether the message counts as handled.
typedef bool (*MsgThunk)(CCmdTarget* target, MsgCall& call);

// Pseudo messages for entries that match a family of messages.
constexpr UINT kReflectBase = 0xBC00;      // + WM_COMMAND / WM_NOTIFY: reflected to the control
// The pseudo messages lie below kReflectBase, so adding a message number to that base cannot reach
// them. They do fall within the WM_APP range (0x8000 to 0xBFFF), so a program's own ON_MESSAGE
// numbers must stay clear of them.
constexpr UINT kCtlColorMessage = 0xBB00;  // any WM_CTLCOLORxxx; code = CTLCOLOR_xxx
// A separate number keeps these entries distinct from plain ON_NOTIFY ones, since their handlers
// may decline the notification by returning FALSE.
constexpr UINT kNotifyExMessage = 0xBB01;  // ON_NOTIFY_EX / ON_NOTIFY_EX_RANGE
// Same idea for commands: an ON_COMMAND_EX entry does not match WM_COMMAND itself, so the search
// has to ask for this number as well.
constexpr UINT kCommandExMessage = 0xBB02; // ON_COMMAND_EX

// The thunks need this because WM_ERASEBKGND and the colour messages carry a raw HDC in wParam
// while the handlers take a CDC*.
CDC* dcFromHandle(HDC hdc);
// Used through ZMFC_WND wherever a message carries a window handle and the handler's signature
// wants a CWnd*.
CWnd* wndFromHandle(HWND hwnd);
} // namespace zmfc

// These values follow the order of the Windows WM_CTLCOLORxxx messages, so a code is the message
// minus WM_CTLCOLORMSGBOX. WM_CTLCOLORSTATIC, for example, gives 0x138 - 0x132 = 6, which is
// CTLCOLOR_STATIC. Changing the order would break that subtraction.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// The check list box's notification to its parent when a tick changes.
constexpr UINT CLBN_CHKCHANGE = 40;

// One row of a class's table. The entry macros fill it by position, so the order of the members
// must not change without changing the macros too.
struct AFX_MSGMAP_ENTRY
{
    // Either a real window message, one of the pseudo messages above, or kReflectBase plus a
    // message. Reflected WM_COMMAND is 0xBC00 + 0x111 = 0xBD11, and reflected WM_NOTIFY is 0xBC00
    // + 0x4E = 0xBC4E.
    UINT nMessage;
    // Common-control codes are negative numbers held as unsigned: NM_CLICK, -2, is stored as
    // 0xFFFFFFFE. The incoming code has to be converted to UINT in the same way before it is
    // compared.
    UINT nCode;
    // First id of the range. Entries for a single control store the same id here and in nLastID,
    // which means the range includes both ends. Reflected entries and nearly all window-message
    // entries leave both at 0, as no child id is involved.
    UINT nID;
    UINT nLastID;
    // Null in the closing row and set in the rows the entry macros make, so a walk over the table
    // can stop on it.
    zmfc::MsgThunk pfn;
};

// One link in the chain of maps. A search goes through lpEntries, then calls pfnGetBaseMap to get
// the table of the next class up.
struct AFX_MSGMAP
{
    // A function rather than a pointer to the base's map, because each map is a static inside its
    // class's GetThisMessageMap. Calling the function makes sure the base's table is built before
    // it is read, whatever order the source files are initialised in.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // Points to the first row. No length is stored, so the closing row made by END_MESSAGE_MAP is
    // what bounds the walk.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the access level at protected, so members declared after it in the class are protected
// until another specifier appears. The override requires a base class that already has a virtual
// GetMessageMap; the root of the hierarchy must declare its own without this macro.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                                     \
    virtual const AFX_MSGMAP* GetMessageMap() const override;

// The virtual GetMessageMap finds the table of the object's most derived class, while the static
// GetThisMessageMap names one class's table exactly. A derived map links to its base through the
// static one, as the virtual one would lead back to the derived table. Give the direct base as
// baseClass: a more distant ancestor compiles, but the maps in between are skipped. The macro
// leaves the array and the function open, so it must be paired with END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                                                   \
    {                                                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the closing row, ends the array and completes the function. The closing row also keeps the
// array valid when a map has no entries. Both the array and messageMap are static, so the returned
// pointer stays good after the call.
#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, nullptr                                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// The body of a thunk: `self` is the target as the class of the map.
#define ZMFC_THUNK(...)                                                                                      \
    +[](CCmdTarget* target_, ::zmfc::MsgCall& c_) -> bool                                                    \
    {                                                                                                        \
        ThisClass* self = static_cast<ThisClass*>(target_);                                                  \
        (void)self;                                                                                          \
        (void)c_;                                                                                            \
        __VA_ARGS__                                                                                          \
    }
// For messages matched by number alone, with code and ids at 0. The handler code is variadic
// because its commas would otherwise split it into several macro arguments. The comma at the end
// of the row lets entries follow one another without separators.
#define ZMFC_MSG_ENTRY(msg, ...) {msg, 0, 0, 0, ZMFC_THUNK(__VA_ARGS__)},

// ---- Commands and control notifications (WM_COMMAND) ------------------------
#define ON_COMMAND(id_, memberFxn_)                                                                          \
    {                                                                                                        \
        WM_COMMAND, 0, static_cast<UINT>(id_), static_cast<UINT>(id_),                                       \
            ZMFC_THUNK((self->*(memberFxn_))(); return true;)                                                \
    }                                                                                                        \
    ,
// One handler serves all ids from id_ to idLast_ and receives the one that arrived. With a range
// of 100 to 109, command 103 calls the handler with 103.
#define ON_COMMAND_RANGE(id_, idLast_, memberFxn_)                                                           \
    {                                                                                                        \
        WM_COMMAND, 0, static_cast<UINT>(id_), static_cast<UINT>(idLast_),                                   \
            ZMFC_THUNK((self->*(memberFxn_))(c_.id); return true;)                                           \
    }                                                                                                        \
    ,
// The handler's BOOL decides the outcome: FALSE makes the thunk return false, so the command does
// not count as handled and can still go to another handler.
#define ON_COMMAND_EX(id_, memberFxn_)                                                                       \
    {                                                                                                        \
        ::zmfc::kCommandExMessage, 0, static_cast<UINT>(id_), static_cast<UINT>(id_),                        \
            ZMFC_THUNK(return (self->*(memberFxn_))(c_.id) != FALSE;)                                        \
    }                                                                                                        \
    ,
// Matches on the notification code together with the control id. Both are needed, since codes
// overlap between kinds of control: 1 is LBN_SELCHANGE for a list box and also CBN_SELCHANGE for a
// combo box.
#define ON_CONTROL(wNotifyCode_, id_, memberFxn_)                                                            \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_), static_cast<UINT>(id_),         \
            ZMFC_THUNK((self->*(memberFxn_))(); return true;)                                                \
    }                                                                                                        \
    ,
// The handler gets the control's id but not the notification code, so two codes that need
// different treatment need two entries.
#define ON_CONTROL_RANGE(wNotifyCode_, id_, idLast_, memberFxn_)                                             \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_), static_cast<UINT>(idLast_),     \
            ZMFC_THUNK((self->*(memberFxn_))(c_.id); return true;)                                           \
    }                                                                                                        \
    ,
// The ids are 0 because the control is handling its own notification and has no need to tell
// itself apart from its siblings. The thunk returns true, so the notification counts as handled by
// the control.
#define ON_CONTROL_REFLECT(wNotifyCode_, memberFxn_)                                                         \
    {                                                                                                        \
        ::zmfc::kReflectBase + WM_COMMAND, static_cast<UINT>(wNotifyCode_), 0, 0,                            \
            ZMFC_THUNK((self->*(memberFxn_))(); return true;)                                                \
    }                                                                                                        \
    ,
// Differs from the plain form in its return value: a handler that returns FALSE lets the parent
// see the notification too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode_, memberFxn_)                                                      \
    {                                                                                                        \
        ::zmfc::kReflectBase + WM_COMMAND, static_cast<UINT>(wNotifyCode_), 0, 0,                            \
            ZMFC_THUNK(return (self->*(memberFxn_))() != FALSE;)                                             \
    }                                                                                                        \
    ,

// BN_CLICKED is 0 on Windows, so this makes the same row as ON_COMMAND for that id. A menu command
// with the button's id therefore reaches the same handler.
#define ON_BN_CLICKED(id_, memberFxn_) ON_CONTROL(BN_CLICKED, id_, memberFxn_)
#define ON_BN_DOUBLECLICKED(id_, memberFxn_) ON_CONTROL(BN_DOUBLECLICKED, id_, memberFxn_)
#define ON_BN_SETFOCUS(id_, memberFxn_) ON_CONTROL(BN_SETFOCUS, id_, memberFxn_)
#define ON_BN_KILLFOCUS(id_, memberFxn_) ON_CONTROL(BN_KILLFOCUS, id_, memberFxn_)
#define ON_EN_CHANGE(id_, memberFxn_) ON_CONTROL(EN_CHANGE, id_, memberFxn_)
#define ON_EN_UPDATE(id_, memberFxn_) ON_CONTROL(EN_UPDATE, id_, memberFxn_)
#define ON_EN_SETFOCUS(id_, memberFxn_) ON_CONTROL(EN_SETFOCUS, id_, memberFxn_)
#define ON_EN_KILLFOCUS(id_, memberFxn_) ON_CONTROL(EN_KILLFOCUS, id_, memberFxn_)
#define ON_EN_MAXTEXT(id_, memberFxn_) ON_CONTROL(EN_MAXTEXT, id_, memberFxn_)
#define ON_LBN_SELCHANGE(id_, memberFxn_) ON_CONTROL(LBN_SELCHANGE, id_, memberFxn_)
#define ON_LBN_DBLCLK(id_, memberFxn_) ON_CONTROL(LBN_DBLCLK, id_, memberFxn_)
#define ON_LBN_SELCANCEL(id_, memberFxn_) ON_CONTROL(LBN_SELCANCEL, id_, memberFxn_)
#define ON_LBN_SETFOCUS(id_, memberFxn_) ON_CONTROL(LBN_SETFOCUS, id_, memberFxn_)
#define ON_LBN_KILLFOCUS(id_, memberFxn_) ON_CONTROL(LBN_KILLFOCUS, id_, memberFxn_)
// Code 40 is clear of the ordinary list box notifications listed above, which run from 1 to 5, so
// a check list box can use both sets of entries under one id.
#define ON_CLBN_CHKCHANGE(id_, memberFxn_) ON_CONTROL(CLBN_CHKCHANGE, id_, memberFxn_)
#define ON_CBN_SELCHANGE(id_, memberFxn_) ON_CONTROL(CBN_SELCHANGE, id_, memberFxn_)
#define ON_CBN_DBLCLK(id_, memberFxn_) ON_CONTROL(CBN_DBLCLK, id_, memberFxn_)
#define ON_CBN_SETFOCUS(id_, memberFxn_) ON_CONTROL(CBN_SETFOCUS, id_, memberFxn_)
#define ON_CBN_KILLFOCUS(id_, memberFxn_) ON_CONTROL(CBN_KILLFOCUS, id_, memberFxn_)
#define ON_CBN_EDITCHANGE(id_, memberFxn_) ON_CONTROL(CBN_EDITCHANGE, id_, memberFxn_)
#define ON_CBN_EDITUPDATE(id_, memberFxn_) ON_CONTROL(CBN_EDITUPDATE, id_, memberFxn_)
#define ON_CBN_DROPDOWN(id_, memberFxn_) ON_CONTROL(CBN_DROPDOWN, id_, memberFxn_)
#define ON_CBN_CLOSEUP(id_, memberFxn_) ON_CONTROL(CBN_CLOSEUP, id_, memberFxn_)
#define ON_CBN_SELENDOK(id_, memberFxn_) ON_CONTROL(CBN_SELENDOK, id_, memberFxn_)
#define ON_CBN_SELENDCANCEL(id_, memberFxn_) ON_CONTROL(CBN_SELENDCANCEL, id_, memberFxn_)
// STN_CLICKED is 0 as well, so this row too equals an ON_COMMAND row for the same id.
#define ON_STN_CLICKED(id_, memberFxn_) ON_CONTROL(STN_CLICKED, id_, memberFxn_)
#define ON_STN_DBLCLK(id_, memberFxn_) ON_CONTROL(STN_DBLCLK, id_, memberFxn_)

// ---- Common-control notifications (WM_NOTIFY) -------------------------------
#define ON_NOTIFY(wNotifyCode_, id_, memberFxn_)                                                             \
    {                                                                                                        \
        WM_NOTIFY, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_), static_cast<UINT>(id_),          \
            ZMFC_THUNK((self->*(memberFxn_))(reinterpret_cast<NMHDR*>(c_.lParam), c_.pResult); return true;) \
    }                                                                                                        \
    ,
// The handler takes the id first, then the header and the result slot. The NMHDR is the sender's
// own structure passed by pointer, and handlers commonly cast it to the larger structure that
// belongs to the code.
#define ON_NOTIFY_RANGE(wNotifyCode_, id_, idLast_, memberFxn_)                                              \
    {                                                                                                        \
        WM_NOTIFY, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_), static_cast<UINT>(idLast_),      \
            ZMFC_THUNK((self->*(memberFxn_))(c_.id, reinterpret_cast<NMHDR*>(c_.lParam), c_.pResult);        \
                       return true;)                                                                         \
    }                                                                                                        \
    ,
// The handler takes the id even though the entry covers a single one, so the same function can
// also serve ON_NOTIFY_EX_RANGE. Returning FALSE leaves the notification unhandled, whatever was
// written through pResult.
#define ON_NOTIFY_EX(wNotifyCode_, id_, memberFxn_)                                                          \
    {                                                                                                        \
        ::zmfc::kNotifyExMessage, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_),                   \
            static_cast<UINT>(id_),                                                                          \
            ZMFC_THUNK(return (self->*(memberFxn_))(c_.id, reinterpret_cast<NMHDR*>(c_.lParam),              \
                                                    c_.pResult) != FALSE;)                                   \
    }                                                                                                        \
    ,
#define ON_NOTIFY_EX_RANGE(wNotifyCode_, id_, idLast_, memberFxn_)                                           \
    {                                                                                                        \
        ::zmfc::kNotifyExMessage, static_cast<UINT>(wNotifyCode_), static_cast<UINT>(id_),                   \
            static_cast<UINT>(idLast_),                                                                      \
            ZMFC_THUNK(return (self->*(memberFxn_))(c_.id, reinterpret_cast<NMHDR*>(c_.lParam),              \
                                                    c_.pResult) != FALSE;)                                   \
    }                                                                                                        \
    ,
// The handler answers through pResult, and its return value is not used. To let the parent decide
// as well, use the _EX form.
#define ON_NOTIFY_REFLECT(wNotifyCode_, memberFxn_)                                                          \
    {                                                                                                        \
        ::zmfc::kReflectBase + WM_NOTIFY, static_cast<UINT>(wNotifyCode_), 0, 0,                             \
            ZMFC_THUNK((self->*(memberFxn_))(reinterpret_cast<NMHDR*>(c_.lParam), c_.pResult); return true;) \
    }                                                                                                        \
    ,
// Two separate answers are in play: the BOOL says whether the notification stops here, and
// *pResult is the value the sender gets back.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode_, memberFxn_)                                                       \
    {                                                                                                        \
        ::zmfc::kReflectBase + WM_NOTIFY, static_cast<UINT>(wNotifyCode_), 0, 0,                             \
            ZMFC_THUNK(return (self->*(memberFxn_))(reinterpret_cast<NMHDR*>(c_.lParam), c_.pResult) !=      \
                                  FALSE;)                                                                    \
    }                                                                                                        \
    ,

// ---- User messages ----------------------------------------------------------
#define ON_MESSAGE(message_, memberFxn_)                                                                     \
    {                                                                                                        \
        static_cast<UINT>(message_), 0, 0, 0,                                                                \
            ZMFC_THUNK(c_.result = (self->*(memberFxn_))(c_.wParam, c_.lParam); return true;)                \
    }                                                                                                        \
    ,

// ---- Window messages with their framework handlers --------------------------
#define ZMFC_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
// Takes either wParam or lParam, as messages differ in which one carries the window.
#define ZMFC_WND(h) ::zmfc::wndFromHandle(reinterpret_cast<HWND>(h))

// The result decides whether the window comes into being: by the Windows convention 0 goes on and
// -1 abandons creation. It must therefore be copied to c_.result.
#define ON_WM_CREATE()                                                                                       \
    ZMFC_MSG_ENTRY(WM_CREATE, c_.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam));       \
                   return true;)
// As in the other entries with a void handler, the thunk reports the message as handled whatever
// the handler did. A handler that wants the base class's processing has to call it itself.
#define ON_WM_DESTROY() ZMFC_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return true;)
#define ON_WM_NCDESTROY() ZMFC_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return true;)
#define ON_WM_CLOSE() ZMFC_MSG_ENTRY(WM_CLOSE, self->OnClose(); return true;)
#define ON_WM_PAINT() ZMFC_MSG_ENTRY(WM_PAINT, self->OnPaint(); return true;)
// A nonzero result tells Windows the background has been erased, so the handler's BOOL must be
// passed on.
#define ON_WM_ERASEBKGND()                                                                                   \
    ZMFC_MSG_ENTRY(WM_ERASEBKGND,                                                                            \
                   c_.result = self->OnEraseBkgnd(::zmfc::dcFromHandle(reinterpret_cast<HDC>(c_.wParam)));   \
                   return true;)
// One row stands for the whole family of colour messages. Its nCode is 0, and the kind of control
// reaches the handler from c_.code instead. The brush the handler returns travels back as the
// message result.
#define ON_WM_CTLCOLOR()                                                                                     \
    {                                                                                                        \
        ::zmfc::kCtlColorMessage, 0, 0, 0xFFFF,                                                              \
            ZMFC_THUNK(                                                                                      \
                c_.result = reinterpret_cast<LRESULT>(self->OnCtlColor(                                      \
                    ::zmfc::dcFromHandle(reinterpret_cast<HDC>(c_.wParam)), ZMFC_WND(c_.lParam), c_.code));  \
                return true;)                                                                                \
    }                                                                                                        \
    ,
#define ON_WM_TIMER() ZMFC_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(c_.wParam)); return true;)
// Width and height are unsigned words of lParam: 0x01E00280 gives cx = 0x280 = 640 and cy = 0x1E0
// = 480.
#define ON_WM_SIZE()                                                                                         \
    ZMFC_MSG_ENTRY(WM_SIZE,                                                                                  \
                   self->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam));         \
                   return true;)
// Positions are read as signed words, unlike the sizes in ON_WM_SIZE, because a window can lie
// left of or above the origin. A low word of 0xFFF6 is x = -10, where LOWORD would give 65526.
#define ON_WM_MOVE()                                                                                         \
    ZMFC_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)); return true;)
#define ON_WM_SHOWWINDOW()                                                                                   \
    ZMFC_MSG_ENTRY(WM_SHOWWINDOW,                                                                            \
                   self->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam));           \
                   return true;)
// The handler gets the sender's structure itself, so changes to it alter the move or resize about
// to happen. There is no other way back, as the handler returns nothing.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    ZMFC_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)); \
                   return true;)
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    ZMFC_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam));   \
                   return true;)
// The limits are likewise returned by editing the structure that lParam points to.
#define ON_WM_GETMINMAXINFO()                                                                                \
    ZMFC_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam));        \
                   return true;)
// Here wParam is the window losing the focus; in ON_WM_KILLFOCUS it is the window gaining it.
#define ON_WM_SETFOCUS() ZMFC_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(ZMFC_WND(c_.wParam)); return true;)
#define ON_WM_KILLFOCUS() ZMFC_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(ZMFC_WND(c_.wParam)); return true;)
// The two halves of wParam go to the first and third arguments, with the other window between
// them. A wParam of 0x00010002 means state 2 (WA_CLICKACTIVE) and minimised.
#define ON_WM_ACTIVATE()                                                                                     \
    ZMFC_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(c_.wParam), ZMFC_WND(c_.lParam), HIWORD(c_.wParam)); \
                   return true;)
#define ON_WM_ENABLE() ZMFC_MSG_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(c_.wParam)); return true;)
// The low word of lParam is the hit-test code and the high word the mouse message behind it.
// Returning TRUE stops further cursor processing, so the result is kept.
#define ON_WM_SETCURSOR()                                                                                    \
    ZMFC_MSG_ENTRY(WM_SETCURSOR,                                                                             \
                   c_.result = self->OnSetCursor(ZMFC_WND(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); \
                   return true;)
// The window gaining the capture comes in lParam, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED()                                                                               \
    ZMFC_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(ZMFC_WND(c_.lParam)); return true;)
// The key flags in wParam pass through whole. The point is read as signed, because a window that
// has captured the mouse can receive coordinates outside itself, including negative ones.
#define ON_WM_MOUSEMOVE()                                                                                    \
    ZMFC_MSG_ENTRY(WM_MOUSEMOVE, self->OnMouseMove(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));        \
                   return true;)
#define ON_WM_LBUTTONDOWN()                                                                                  \
    ZMFC_MSG_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));    \
                   return true;)
#define ON_WM_LBUTTONUP()                                                                                    \
    ZMFC_MSG_ENTRY(WM_LBUTTONUP, self->OnLButtonUp(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));        \
                   return true;)
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    ZMFC_MSG_ENTRY(WM_LBUTTONDBLCLK,                                                                         \
                   self->OnLButtonDblClk(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));                  \
                   return true;)
#define ON_WM_RBUTTONDOWN()                                                                                  \
    ZMFC_MSG_ENTRY(WM_RBUTTONDOWN, self->OnRButtonDown(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));    \
                   return true;)
#define ON_WM_RBUTTONUP()                                                                                    \
    ZMFC_MSG_ENTRY(WM_RBUTTONUP, self->OnRButtonUp(static_cast<UINT>(c_.wParam), ZMFC_PT(c_.lParam));        \
                   return true;)
// HIWORD is unsigned, so the cast to short is what keeps the direction of the wheel: 0xFF88 would
// be 65416 without it and is -120 with it. The point is in screen coordinates, unlike that of the
// button messages.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    ZMFC_MSG_ENTRY(WM_MOUSEWHEEL,                                                                            \
                   c_.result = self->OnMouseWheel(LOWORD(c_.wParam), static_cast<short>(HIWORD(c_.wParam)),  \
                                                  ZMFC_PT(c_.lParam));                                       \
                   return true;)
#define ON_WM_MOUSELEAVE() ZMFC_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return true;)
// The point is in screen coordinates. A menu asked for from the keyboard arrives with lParam -1,
// which the signed reading turns into (-1, -1), so handlers should test for that before using it
// as a position.
#define ON_WM_CONTEXTMENU()                                                                                  \
    ZMFC_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(ZMFC_WND(c_.wParam), ZMFC_PT(c_.lParam)); return true;)
// lParam splits into a repeat count and flags: 0x001E0001 gives a count of 1 and flags of 0x1E,
// whose low byte is the scan code.
#define ON_WM_CHAR()                                                                                         \
    ZMFC_MSG_ENTRY(WM_CHAR,                                                                                  \
                   self->OnChar(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam));         \
                   return true;)
#define ON_WM_KEYDOWN()                                                                                      \
    ZMFC_MSG_ENTRY(WM_KEYDOWN,                                                                               \
                   self->OnKeyDown(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam));      \
                   return true;)
#define ON_WM_KEYUP()                                                                                        \
    ZMFC_MSG_ENTRY(WM_KEYUP,                                                                                 \
                   self->OnKeyUp(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam));        \
                   return true;)
#define ON_WM_GETDLGCODE() ZMFC_MSG_ENTRY(WM_GETDLGCODE, c_.result = self->OnGetDlgCode(); return true;)
// wParam is passed unmasked, and Windows uses its low four bits itself. Handlers should compare
// (nID & 0xFFF0): 0xF063 then matches SC_CLOSE, 0xF060.
#define ON_WM_SYSCOMMAND()                                                                                   \
    ZMFC_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam); return true;)
// A wParam of 0x00320005 gives request 5 (SB_THUMBTRACK) at position 50. The position has just 16
// bits, so a larger one has to be read from the scroll bar. lParam is 0 when the bar belongs to
// the window itself and is not a control.
#define ON_WM_HSCROLL()                                                                                      \
    ZMFC_MSG_ENTRY(WM_HSCROLL, self->OnHScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                         \
                                               reinterpret_cast<CScrollBar*>(ZMFC_WND(c_.lParam)));          \
                   return true;)
#define ON_WM_VSCROLL()                                                                                      \
    ZMFC_MSG_ENTRY(WM_VSCROLL, self->OnVScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                         \
                                               reinterpret_cast<CScrollBar*>(ZMFC_WND(c_.lParam)));          \
                   return true;)
// The handler returns void, so the thunk supplies the TRUE that Windows expects from a window that
// has processed the message.
#define ON_WM_DRAWITEM()                                                                                     \
    ZMFC_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(c_.wParam),                                \
                                                 reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam));             \
                   c_.result = TRUE; return true;)
// The handler answers by filling in the item's size in the sender's structure; TRUE then reports
// that this was done.
#define ON_WM_MEASUREITEM()                                                                                  \
    ZMFC_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(c_.wParam),                          \
                                                       reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam));    \
                   c_.result = TRUE; return true;)
