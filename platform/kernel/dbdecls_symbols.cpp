// The DXF data of the objects of kpieces.h, ksymbols.h, kopenings.h and
// ktextpos.h, declared once per class.
#include "platform/host/dxfattr.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/kpieces.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktextpos.h"

// Works like TEntityDecls, under a name of its own because two different classes of one name may
// not exist in a program. Each function lists only the members of its own class. The same code can
// mean different things from one section to the next: 41 is a length for the arrow and a radius
// for the drawing index.
struct TEntityDecls2
{
    // The pieces are a list after the plain members: 90 the count, then
    // each piece as 10 (from) and 11 (to).
    static DxfClassDecl pieces()
    {
        using C = TDbPieceEntity;
        DxfSection s;
        s.marker = L"TDbPieceEntity";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sName));
        // The text point uses 12 because 10 and 11 belong to the pieces, which repeat them once
        // for each piece.
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptText));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dTextHeight));
        // Two pieces give 90 = 2 and then 10, 11, 10, 11. The reader pairs the points by this
        // order alone, so a from has to be followed directly by its to.
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            const C& c = *static_cast<const C*>(o);
            out.push_back(DxfGroup::integer(90, static_cast<int64_t>(c.m_pieces.size())));
            for (const C::Piece& p : c.m_pieces)
            {
                out.push_back(DxfGroup::point(10, p.first));
                out.push_back(DxfGroup::point(11, p.second));
            }
        };
        // Reading appends, so the old pieces have to go first; otherwise they would stay in front
        // of the new ones.
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<C*>(o)->m_pieces.clear(); };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            C& c = *static_cast<C*>(o);
            switch (g.code)
            {
            case 90:
                return true; // the count follows from the list
            case 10:
                // Both ends start at the from point. The 11 that follows moves the second end, and
                // if it is absent the piece has no length but its values are defined.
                c.m_pieces.emplace_back(g.asPoint(), g.asPoint());
                return true;
            case 11:
                // a "to" without its "from" is dropped
                if (!c.m_pieces.empty())
                    c.m_pieces.back().second = g.asPoint();
                return true;
            default:
                return false;
            }
        };
        return dxfattr::declare(std::move(s));
    }

    // The codes are those of the DXF INSERT entity: block name 2, position 10, scales 41 to 43 and
    // rotation 50.
    static DxfClassDecl blockInsert()
    {
        using C = TDbBlockInsert;
        DxfSection s;
        s.marker = L"TDbBlockInsert";
        s.attrs.push_back(dxfattr::symbolName(2, &C::m_block));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        // One attribute per axis: x under 41, y under 42, z under 43. The index is captured by
        // value, since the functions outlive the loop.
        for (int i = 0; i < 3; ++i)
            s.attrs.push_back(dxfattr::getSet<C>(
                41 + i, DxfType::Real, [i](const C& c) { return DxfValue(c.m_dScale[i]); },
                [i](C& c, const DxfGroup& g)
                {
                    double f = g.asReal();
                    // A factor of zero would flatten the block and leave its matrix without an
                    // inverse, so it is reported as invalid and the old factor stays. Negative
                    // factors pass, as they mirror the block.
                    if (f == 0.0)
                        return Acad::eInvalidInput;
                    c.m_dScale[i] = f;
                    return Acad::eOk;
                }));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        return dxfattr::declare(std::move(s));
    }

    // The style goes under 7, the code DXF uses for the text style name, and the text itself under
    // 1.
    static DxfClassDecl symbWithText()
    {
        using C = TDbSymbWithText;
        DxfSection s;
        s.marker = L"TDbSymbWithText";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sText));
        s.attrs.push_back(dxfattr::symbolName(7, &C::m_style));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dTextHeight));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptLocation));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl arrow()
    {
        using C = TDbSymbArrow;
        DxfSection s;
        s.marker = L"TDbSymbArrow";
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dLength));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl drawingIndex()
    {
        using C = TDbSymbDrawingIndex;
        DxfSection s;
        s.marker = L"TDbSymbDrawingIndex";
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dRadius));
        return dxfattr::declare(std::move(s));
    }
    // Stores only the two ends, start under 11 and end under 12; nothing else of this class is
    // kept in the drawing.
    static DxfClassDecl wireDim()
    {
        using C = TWireDim;
        DxfSection s;
        s.marker = L"TWireDim";
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptEnd));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl mutiWireDim()
    {
        using C = TMutiWireDim;
        DxfSection s;
        s.marker = L"TMutiWireDim";
        // DXF sets 290 to 299 aside for yes or no values; the flag is passed through as an
        // integer.
        s.attrs.push_back(dxfattr::member(290, DxfType::Int, &C::m_bTextFlag));
        return dxfattr::declare(std::move(s));
    }

    // The number is a string, so forms such as 01 or 3A survive saving and loading unchanged.
    static DxfClassDecl numbered()
    {
        using C = TDbNumberedSymb;
        DxfSection s;
        s.marker = L"TDbNumberedSymb";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sNumber));
        s.attrs.push_back(dxfattr::member(290, DxfType::Int, &C::m_bShowNumber));
        s.attrs.push_back(dxfattr::member(140, DxfType::Real, &C::m_dNumberHeight));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl opening()
    {
        using C = TDbOpening;
        DxfSection s;
        s.marker = L"TDbOpening";
        s.attrs.push_back(dxfattr::symbolName(2, &C::m_block));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dAngle, 0.0));
        // Width, height and wall thickness sit in the data object inside the opening. Each
        // nestedReal names two steps, the object and then the field in it.
        s.attrs.push_back(dxfattr::nestedReal(40, &C::m_data, &TOpeningData::m_dWidth));
        s.attrs.push_back(dxfattr::nestedReal(41, &C::m_data, &TOpeningData::m_dHeight));
        s.attrs.push_back(dxfattr::nestedReal(42, &C::m_data, &TOpeningData::m_dWallThickness));
        // The two block references have separate codes, so either can be read without the other
        // and their order in the file does not matter.
        s.attrs.push_back(dxfattr::objectRef(340, &C::m_firstBlock));
        s.attrs.push_back(dxfattr::objectRef(341, &C::m_secondBlock));
        return dxfattr::declare(std::move(s));
    }

    // The three points differ only by their codes: the corner is 10, and the ends are 11 and 12.
    // Exchanging the last two would swap the sides of the window.
    static DxfClassDecl cornerWin()
    {
        using C = TDbCornerWin;
        DxfSection s;
        s.marker = L"TDbCornerWin";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptCorner));
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptFirst));
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptSecond));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl mtext()
    {
        using C = TDbMText;
        DxfSection s;
        s.marker = L"TDbMText";
        // 44 is also the line spacing code of the DXF MTEXT entity.
        s.attrs.push_back(dxfattr::member(44, DxfType::Real, &C::m_dLineSpace));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
// Defined ahead of the registrars, which point to these constants and are initialised after them.
// Moving one below the table would register a declaration that is not built yet.
const DxfClassDecl kPiecesDecl = TEntityDecls2::pieces();
const DxfClassDecl kBlockInsertDecl = TEntityDecls2::blockInsert();
const DxfClassDecl kSymbWithTextDecl = TEntityDecls2::symbWithText();
const DxfClassDecl kArrowDecl = TEntityDecls2::arrow();
const DxfClassDecl kDrawingIndexDecl = TEntityDecls2::drawingIndex();
const DxfClassDecl kWireDimDecl = TEntityDecls2::wireDim();
const DxfClassDecl kMutiWireDimDecl = TEntityDecls2::mutiWireDim();
const DxfClassDecl kNumberedDecl = TEntityDecls2::numbered();
const DxfClassDecl kOpeningDecl = TEntityDecls2::opening();
const DxfClassDecl kCornerWinDecl = TEntityDecls2::cornerWin();
const DxfClassDecl kMTextDecl = TEntityDecls2::mtext();
// The table has the same name as the one in dbdecls.cpp, which the unnamed namespace allows. A
// class left out here has a declaration that is never tied to it.
const dxfattr::Registrar kRegister[] = {
    {TDbPieceEntity::desc(), &kPiecesDecl},
    {TDbBlockInsert::desc(), &kBlockInsertDecl},
    {TDbSymbWithText::desc(), &kSymbWithTextDecl},
    {TDbSymbArrow::desc(), &kArrowDecl},
    {TDbSymbDrawingIndex::desc(), &kDrawingIndexDecl},
    {TWireDim::desc(), &kWireDimDecl},
    {TMutiWireDim::desc(), &kMutiWireDimDecl},
    {TDbNumberedSymb::desc(), &kNumberedDecl},
    {TDbOpening::desc(), &kOpeningDecl},
    {TDbCornerWin::desc(), &kCornerWinDecl},
    {TDbMText::desc(), &kMTextDecl},
};
} // namespace
