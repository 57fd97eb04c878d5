// "tks": the block brush.
#include "library/BlkBrushDlg.h"

#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/status.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/hostdlg.h"

#include <memory>
#include <vector>

namespace
{
// What the targets take over, read off the reference once it is picked.
struct SReference
{
    AcDbObjectId id;
    CString layer;
    AcGePoint3d position;
    AcGeScale3d scale;
    double rotation = 0.0;
    int color = 256;
    AcDbObjectId block;
    std::vector<AcDbObjectId> attributes;
};

bool ReadReference(const TEntitySet& ent, SReference& ref)
{
    ref.id = ent.GetId();
    ent.GetData(8, ref.layer);
    TAcDbObjectPtr<AcDbBlockReference> insert(ref.id, AcDb::kForRead);
    if (!insert)
        return false;
    ref.position = insert->position();
    ref.scale = insert->scaleFactors();
    ref.rotation = insert->rotation();
    ref.color = insert->colorIndex();
    ref.block = insert->blockTableRecord();
    std::unique_ptr<AcDbObjectIterator> it(insert->attributeIterator());
    for (it->start(); !it->done(); it->step())
        ref.attributes.push_back(it->objectId());
    return true;
}

void EraseAttributes(AcDbBlockReference* target)
{
    std::vector<AcDbObjectId> ids;
    std::unique_ptr<AcDbObjectIterator> it(target->attributeIterator());
    for (it->start(); !it->done(); it->step())
        ids.push_back(it->objectId());
    for (const AcDbObjectId& id : ids)
    {
        TAcDbObjectPtr<AcDbAttribute> attr(id, AcDb::kForWrite);
        if (attr)
            attr->erase();
    }
}

// Copies of the reference's attributes, moved as the target lies from the
// reference; only moved, so they keep the reference's size and turn.
void CopyAttributes(AcDbBlockReference* target, const SReference& ref)
{
    const AcGeVector3d offset = target->position() - ref.position;
    for (const AcDbObjectId& id : ref.attributes)
    {
        TAcDbObjectPtr<AcDbAttribute> source(id, AcDb::kForRead);
        if (!source)
            continue;
        AcDbAttribute* copy = AcDbAttribute::cast(source->clone());
        if (!copy)
            continue;
        const AcGePoint3d position = copy->position();
        const AcGePoint3d alignment = copy->alignmentPoint();
        copy->setPosition(position + offset);
        copy->setAlignmentPoint(alignment + offset);
        if (target->appendAttribute(copy) != Acad::eOk)
        {
            delete copy;
            continue;
        }
        copy->close();
    }
}

void Brush(AcDbBlockReference* target, const SReference& ref, const CBlkBrushDlg& options)
{
    if (options.m_bScale)
        target->setScaleFactors(ref.scale);
    if (options.m_bAngle)
        target->setRotation(ref.rotation);
    if (options.m_bColor)
        target->setColorIndex(ref.color, true);
    if (options.m_bLayer)
        target->setLayer(ref.layer, true, false);
    if (options.m_bBlockName)
    {
        target->setBlockTableRecord(ref.block);
        EraseAttributes(target);
        CopyAttributes(target, ref);
    }
}

void FocusDrawing()
{
    if (AcDrawingView* view = acedGetAcadDwgView())
        view->SetFocus();
}

void CloseBar(CBlkBrushDlg& bar)
{
    if (bar.GetSafeHwnd())
        bar.DestroyWindow();
}
} // namespace

void CmdBlockBrush()
{
    // A selection left from before would answer the prompt unasked.
    DocGetPickFirst().Free();

    TRBList filter(0, L"INSERT");
    TPickEntSet targets;
    if (SelectEntities(L"\n请选取要修改属性的图块 <退出>:", targets, filter) != RTNORM)
        return;

    CWnd* frame = acedGetAcadFrame();
    CBlkBrushDlg bar(frame);
    {
        CAcModuleResourceOverride resources;
        bar.Create(IDD_BLKBRUSH, frame);
    }
    bar.ShowWindow(SW_SHOW);
    FocusDrawing();

    TEntitySet picked;
    if (SelectEntity(L"\n请选择参考图块<退出>:", picked, filter) != RTNORM)
    {
        CloseBar(bar);
        return;
    }
    // The bar may have been closed by its owner meanwhile: the options are
    // then those it last held.
    if (bar.GetSafeHwnd())
        bar.UpdateData(TRUE);

    SReference ref;
    if (ReadReference(picked, ref))
    {
        for (int i = 0; i < targets.Length(); ++i)
        {
            // The reference among the targets stays as it is: taking its
            // own block would erase the very attributes to be copied.
            if (targets.GetId(i) == ref.id)
                continue;
            TAcDbObjectPtr<AcDbEntity> ent(targets.GetId(i), AcDb::kForWrite);
            if (AcDbBlockReference* target = ent ? AcDbBlockReference::cast(ent.get()) : nullptr)
                Brush(target, ref, bar);
        }
    }
    CloseBar(bar);
}
