// CGsPreviewCtrl: a small view of a block or of a few entities inside a
// dialog control, drawn by the host's view renderer.
//
// The dialog subclasses a static control as the preview, sets the view
// (view()->setView) and adds what to show with the preview's model. Block
// records that are their database's current space are drawn by the host's
// renderer when the control paints (their database must live until the
// next clear or init); other block records and entities are drawn as they
// were when added. The control keeps a record of what it was given.
#pragma once

#include "platform/host/entity.h"
#include "platform/host/gi.h"
#include "platform/host/symtab.h"
#include "platform/mfc/afx.h"

#include <vector>

// The graphics model a view draws its drawables in; the preview has one.
class AcGsModel
{
};

class AcGsView
{
public:
    enum Projection
    {
        kParallel,
        kPerspective,
    };

    // Camera at `position` looking at `target`; the field is the world
    // width and height that fill the view. False for a degenerate camera.
    bool setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                 double fieldWidth, double fieldHeight, Projection projection = kParallel);
    bool add(AcDbEntity* entity, AcGsModel* model);
    bool add(AcDbBlockTableRecord* record, AcGsModel* model);
    void eraseAll();

    const AcGePoint3d& position() const { return m_position; }
    const AcGePoint3d& target() const { return m_target; }
    const AcGeVector3d& upVector() const { return m_up; }
    double fieldWidth() const { return m_fieldWidth; }
    double fieldHeight() const { return m_fieldHeight; }
    bool isPerspective() const { return m_projection == kPerspective; }

    // One thing added: a block record (rendered by the host when it is its
    // database's current space) or what an entity drew.
    struct Item
    {
        bool block = false;
        AcDbObjectId id;                  // the record, or the entity when resident
        AcDbDatabase* database = nullptr; // a block rendered at paint time
        std::vector<zhost::GiPrimitive> drawing;
        AcGsModel* model = nullptr;
    };
    const std::vector<Item>& items() const { return m_items; }

private:
    AcGePoint3d m_position{0, 0, 1};
    AcGePoint3d m_target{0, 0, 0};
    AcGeVector3d m_up{0, 1, 0};
    double m_fieldWidth = 1.0;
    double m_fieldHeight = 1.0;
    Projection m_projection = kParallel;
    std::vector<Item> m_items;
};

class CGsPreviewCtrl : public CStatic
{
public:
    explicit CGsPreviewCtrl(int nType = 0);
    ~CGsPreviewCtrl() override;

    // The orbit flag (6, 7 ...): what the mouse may do to the view; kept.
    void SetOrbitFlag(int flag) { m_nOrbitFlag = flag; }
    int GetOrbitFlag() const { return m_nOrbitFlag; }
    int m_nOrbitFlag = 0;

    // Starts an empty view; with `reset` the camera goes back to the
    // default (looking down the Z axis at the origin).
    void init(bool reset);
    // Drops everything added (the view stays).
    void clear();
    AcGsView* view() { return &m_view; }
    AcGsModel* model() { return &m_model; }

    // What the dialog did to the preview, for the record.
    int initCount() const { return m_nInits; }
    int clearCount() const { return m_nClears; }
    int paintCount() const { return m_nPaints; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    int m_nType;
    AcGsView m_view;
    AcGsModel m_model;
    int m_nInits = 0;
    int m_nClears = 0;
    int m_nPaints = 0;
};
