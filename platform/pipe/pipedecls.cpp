// The DXF data of the pipe library's pipe-system objects, declared once per
// class: drawing files, entity lists and clones read and write through it.
#include "platform/host/dxfattr.h"
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipesymbols.h"

#include <memory>

namespace
{
// A list of ids, one group each, that the section reads back whole.
template <class C> void idListSection(DxfSection& s, int code, AcDbObjectIdArray C::*mp)
{
    s.outExtra = [mp, code](const AcDbObject* o, DxfGroupList& out, DxfForm)
    {
        const AcDbObjectIdArray& ids = static_cast<const C*>(o)->*mp;
        for (int i = 0; i < ids.length(); ++i)
            out.push_back(DxfGroup::id(code, ids[i]));
    };
    s.inBegin = [mp](AcDbObject* o, DxfForm) { (static_cast<C*>(o)->*mp).setLogicalLength(0); };
    s.inExtra = [mp, code](AcDbObject* o, const DxfGroup& g, DxfForm)
    {
        if (g.code != code || !g.isId())
            return false;
        (static_cast<C*>(o)->*mp).append(g.asId());
        return true;
    };
}
} // namespace

struct TPipeDecls
{
    static DxfClassDecl attachment()
    {
        DxfSection s;
        s.marker = L"TDbPipeAttachment";
        s.attrs.push_back(dxfattr::member(340, DxfType::Id, &TDbPipeAttachment::m_pipe));
        return dxfattr::declare(std::move(s));
    }
    // The interfaces: one group 332 each, the connected object.
    static DxfClassDecl node()
    {
        using C = TDbPipeNode;
        DxfSection s;
        s.marker = L"TDbPipeNode";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_position));
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            for (const TPipeInterface& i : static_cast<const C*>(o)->m_interfaces)
                out.push_back(DxfGroup::id(332, i.GetConnectedId()));
        };
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<C*>(o)->m_interfaces.clear(); };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code != 332 || !g.isId())
                return false;
            static_cast<C*>(o)->m_interfaces.emplace_back(g.asId());
            return true;
        };
        return dxfattr::declare(std::move(s));
    }
    // The run, the attachments (one group 331 each) and the label place.
    static DxfClassDecl prototype()
    {
        using C = TDbPipePrototype;
        DxfSection s;
        s.marker = L"TDbPipePrototype";
        s.attrs.push_back(dxfattr::member(149, DxfType::Real, &C::m_dPScale));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptEnd));
        s.attrs.push_back(dxfattr::nonDefault(42, DxfType::Real, &C::m_dBulge, 0.0));
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptLabel));
        s.attrs.push_back(dxfattr::member(291, DxfType::Int, &C::m_bLabelSet));
        s.attrs.push_back(dxfattr::member(292, DxfType::Int, &C::m_bDrawLabel));
        idListSection(s, 331, &C::m_attachments);
        return dxfattr::declare(std::move(s));
    }
    // The named reals: a group 302 name followed by its group 145 value.
    static DxfClassDecl pipe()
    {
        using C = TDbPipe;
        DxfSection s;
        s.marker = L"TDbPipe";
        s.attrs.push_back(dxfattr::member(90, DxfType::Int, &C::m_sysType));
        s.attrs.push_back(dxfattr::objectRef(341, &C::m_startNode));
        s.attrs.push_back(dxfattr::objectRef(342, &C::m_endNode));
        s.attrs.push_back(dxfattr::member(140, DxfType::Real, &C::m_dDN));
        s.attrs.push_back(dxfattr::member(141, DxfType::Real, &C::m_dSlope));
        s.attrs.push_back(dxfattr::member(142, DxfType::Real, &C::m_dRiserRadius));
        s.attrs.push_back(dxfattr::member(170, DxfType::Int, &C::m_nMaterial));
        s.attrs.push_back(dxfattr::member(280, DxfType::Int, &C::m_nLevel));
        s.attrs.push_back(dxfattr::member(91, DxfType::Int, &C::m_nFlag));
        s.attrs.push_back(dxfattr::member(301, DxfType::String, &C::m_sLabel));
        s.attrs.push_back(dxfattr::member(290, DxfType::Int, &C::m_bLabelShown));
        s.attrs.push_back(dxfattr::member(143, DxfType::Real, &C::m_dDimType));
        s.attrs.push_back(dxfattr::member(144, DxfType::Real, &C::m_dDimValue2));
        s.attrs.push_back(dxfattr::resolvedSymbolName(7, &C::m_labelStyle));
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            for (const auto& [name, value] : static_cast<const C*>(o)->m_fields)
            {
                out.push_back(DxfGroup::str(302, name));
                out.push_back(DxfGroup::real(145, value));
            }
        };
        // The name last read waits for its value.
        auto pending = std::make_shared<std::wstring>();
        s.inBegin = [pending](AcDbObject* o, DxfForm)
        {
            static_cast<C*>(o)->m_fields.clear();
            pending->clear();
        };
        s.inExtra = [pending](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code == 302 && g.isString())
            {
                *pending = g.asString();
                return true;
            }
            if (g.code == 145 && (g.isReal() || g.isInt()))
            {
                static_cast<C*>(o)->m_fields[*pending] = g.asReal();
                return true;
            }
            return false;
        };
        return dxfattr::declare(std::move(s));
    }
    // The hidden systems (one group 90 each) and the decimals.
    static DxfClassDecl config()
    {
        using C = TDbPsConfig;
        DxfSection s;
        s.marker = L"TDbPsConfig";
        s.attrs.push_back(dxfattr::member(70, DxfType::Int, &C::m_nLengthDecimals));
        s.attrs.push_back(dxfattr::member(71, DxfType::Int, &C::m_nWellDepthDecimals));
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            for (int32_t sys : static_cast<const C*>(o)->m_hidden)
                out.push_back(DxfGroup::integer(90, sys));
        };
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<C*>(o)->m_hidden.clear(); };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code != 90 || !g.isInt())
                return false;
            static_cast<C*>(o)->m_hidden.insert(static_cast<int32_t>(g.asInt()));
            return true;
        };
        return dxfattr::declare(std::move(s));
    }
};

struct TPipeSymbolDecls
{
    static DxfClassDecl doubleLine()
    {
        using C = TDbDoubleLinePipe;
        DxfSection s;
        s.marker = L"TDbDoubleLinePipe";
        s.attrs.push_back(dxfattr::member(146, DxfType::Real, &C::m_dDoubleDN));
        s.attrs.push_back(dxfattr::member(147, DxfType::Real, &C::m_dFlangeOutD));
        s.attrs.push_back(dxfattr::member(148, DxfType::Real, &C::m_dFlangeThick));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl pipeText()
    {
        using C = TDbPipeText;
        DxfSection s;
        s.marker = L"TDbPipeText";
        s.attrs.push_back(dxfattr::member(301, DxfType::String, &C::m_sText));
        s.attrs.push_back(dxfattr::member(140, DxfType::Real, &C::m_dHeight));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl blockNode()
    {
        using C = TDbPipeBlockNode;
        DxfSection s;
        s.marker = L"TDbPipeBlockNode";
        s.attrs.push_back(dxfattr::resolvedSymbolName(2, &C::m_block));
        s.attrs.push_back(dxfattr::objectRef(341, &C::m_secondBlock));
        s.attrs.push_back(dxfattr::member(15, DxfType::Point3d, &C::m_vRotation));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl equipment()
    {
        using C = TDbEquipment;
        DxfSection s;
        s.marker = L"TDbEquipment";
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptSecond));
        s.attrs.push_back(dxfattr::member(293, DxfType::Int, &C::m_bPositionSet));
        s.attrs.push_back(dxfattr::member(294, DxfType::Int, &C::m_bSecondSet));
        s.attrs.push_back(dxfattr::member(3, DxfType::String, &C::m_sSysRef));
        s.attrs.push_back(dxfattr::member(290, DxfType::Int, &C::m_bUpright));
        s.attrs.push_back(dxfattr::member(291, DxfType::Int, &C::m_bHydrant));
        s.attrs.push_back(dxfattr::member(92, DxfType::Int, &C::m_nBreak));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dHeight));
        for (size_t i = 0; i < 2; ++i)
            s.attrs.push_back(dxfattr::arrayReal(41 + static_cast<int>(i), &C::m_dSize, i));
        for (size_t i = 0; i < 3; ++i)
            s.attrs.push_back(dxfattr::arrayReal(43 + static_cast<int>(i), &C::m_dValue, i));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl well()
    {
        using C = TDbWell;
        DxfSection s;
        s.marker = L"TDbWell";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sNumber));
        s.attrs.push_back(dxfattr::member(46, DxfType::Real, &C::m_dRadius));
        s.attrs.push_back(dxfattr::member(295, DxfType::Int, &C::m_bLabelShown));
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptLabel));
        s.attrs.push_back(dxfattr::member(296, DxfType::Int, &C::m_bLabelSet));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl pool()
    {
        using C = TDbPool;
        DxfSection s;
        s.marker = L"TDbPool";
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dLength));
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dWidth));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl extinguisher()
    {
        DxfSection s;
        s.marker = L"TDbFireExtinguisher";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &TDbFireExtinguisher::m_sText));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl valve()
    {
        using C = TDbPipeValve;
        DxfSection s;
        s.marker = L"TDbPipeValve";
        s.attrs.push_back(dxfattr::resolvedSymbolName(2, &C::m_block));
        s.attrs.push_back(dxfattr::objectRef(341, &C::m_secondBlock));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dWidth));
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sVariants));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl label()
    {
        DxfSection s;
        s.marker = L"TDbPipeLabel";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &TDbPipeLabel::m_ptPosition));
        return dxfattr::declare(std::move(s));
    }
    // The labelled pipes: one group 331 each.
    static DxfClassDecl multDim()
    {
        using C = TDbPipeMultDim;
        DxfSection s;
        s.marker = L"TDbPipeMultDim";
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &C::m_ptTurn));
        idListSection(s, 331, &C::m_pipes);
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl vpipeDim()
    {
        using C = TDbVPipeDim;
        DxfSection s;
        s.marker = L"TDbVPipeDim";
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::objectRef(340, &C::m_vpipe));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
const DxfClassDecl kAttachmentDecl = TPipeDecls::attachment();
const DxfClassDecl kNodeDecl = TPipeDecls::node();
const DxfClassDecl kPrototypeDecl = TPipeDecls::prototype();
const DxfClassDecl kPipeDecl = TPipeDecls::pipe();
const DxfClassDecl kConfigDecl = TPipeDecls::config();
const DxfClassDecl kDoubleLineDecl = TPipeSymbolDecls::doubleLine();
const DxfClassDecl kPipeTextDecl = TPipeSymbolDecls::pipeText();
const DxfClassDecl kBlockNodeDecl = TPipeSymbolDecls::blockNode();
const DxfClassDecl kEquipmentDecl = TPipeSymbolDecls::equipment();
const DxfClassDecl kWellDecl = TPipeSymbolDecls::well();
const DxfClassDecl kPoolDecl = TPipeSymbolDecls::pool();
const DxfClassDecl kExtinguisherDecl = TPipeSymbolDecls::extinguisher();
const DxfClassDecl kValveDecl = TPipeSymbolDecls::valve();
const DxfClassDecl kLabelDecl = TPipeSymbolDecls::label();
const DxfClassDecl kMultDimDecl = TPipeSymbolDecls::multDim();
const DxfClassDecl kVPipeDimDecl = TPipeSymbolDecls::vpipeDim();
const dxfattr::Registrar kRegister[] = {
    {TDbPipeAttachment::desc(), &kAttachmentDecl},
    {TDbPipeNode::desc(), &kNodeDecl},
    {TDbPipePrototype::desc(), &kPrototypeDecl},
    {TDbPipe::desc(), &kPipeDecl},
    {TDbPsConfig::desc(), &kConfigDecl},
    {TDbDoubleLinePipe::desc(), &kDoubleLineDecl},
    {TDbPipeText::desc(), &kPipeTextDecl},
    {TDbPipeBlockNode::desc(), &kBlockNodeDecl},
    {TDbEquipment::desc(), &kEquipmentDecl},
    {TDbWell::desc(), &kWellDecl},
    {TDbPool::desc(), &kPoolDecl},
    {TDbFireExtinguisher::desc(), &kExtinguisherDecl},
    {TDbPipeValve::desc(), &kValveDecl},
    {TDbPipeLabel::desc(), &kLabelDecl},
    {TDbPipeMultDim::desc(), &kMultDimDecl},
    {TDbVPipeDim::desc(), &kVPipeDimDecl},
};
} // namespace
