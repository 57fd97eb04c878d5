// The kernel's explode drawing: a world-drawing target that turns what an
// entity draws into host entities, collected in an array of entity
// pointers the caller owns (and appends or deletes).
//
//   AcDbVoidPtrArray pieces;
//   LUGiExplodeDraw draw(pieces);
//   draw.SetPropertiesFrom(ent);   // layer, colour, line type, weight
//   ent->worldDraw(&draw);         // or draw.Draw(ent)
//
// Lines and polylines become lines and polylines, circles and arcs stay
// so, texts become host texts; entities an entity draws in place (its
// explode pieces, nested references) are copied. What the entity sets in
// its traits (colour, layer, line type) wins over the given properties.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/gi.h"

#include <memory>
#include <vector>

class AcDbEntity;

class LUGiExplodeDrawBase : public AcGiWorldDraw
{
public:
    // Alignments of the kernel's text (the values TDbText::SetAlignment
    // takes): a keypad read from the bottom row for 1-9, then the
    // paragraph alignments on the base line.
    enum TextAlignment
    {
        kAlignBaseLeft = 1,
        kAlignBaseCenter = 2,
        kAlignBaseRight = 3,
        kAlignMiddleLeft = 4,
        kAlignMiddleCenter = 5,
        kAlignMiddleRight = 6,
        kAlignTopLeft = 7,
        kAlignTopCenter = 8,
        kAlignTopRight = 9,
        kAlignParagraphLeft = 10,
        kAlignParagraphCenter = 11,
        kAlignParagraphRight = 12,
        kAlignParagraphJustify = 14,
    };
};

class LUGiExplodeDraw : public LUGiExplodeDrawBase
{
public:
    explicit LUGiExplodeDraw(AcDbVoidPtrArray& target);
    ~LUGiExplodeDraw() override;
    LUGiExplodeDraw(const LUGiExplodeDraw&) = delete;
    LUGiExplodeDraw& operator=(const LUGiExplodeDraw&) = delete;

    // The layer, colour, line type, line-type scale and line weight of the
    // pieces (until the drawn entity sets its own).
    void SetPropertiesFrom(const AcDbEntity* ent);
    // Lets the entity draw itself into the target; the number of pieces added.
    int Draw(const AcDbEntity* ent);

    // Set by a command that exports a drawing for outside use; the kernel's
    // entities need not draw anything different for it here.
    static int m_bExportZor4;
    // With it, kernel entities that an entity draws in place are drawn down
    // to host entities too; without it they are copied as they are.
    static int m_bFullExplode;

    // ---- the world-drawing face
    AcGiRegenType regenType() const override { return kAcGiForExplode; }
    AcGiSubEntityTraits& subEntityTraits() const override;
    bool isDragging() const override { return false; }
    AcGiWorldGeometry& geometry() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
