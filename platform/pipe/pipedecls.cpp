// The DXF data of the pipe library's pipe-system objects, declared once per
// class: drawing files, entity lists and clones read and write through it.
#include "platform/host/dxf.h"
#include "platform/pipe/pipeents.h"

namespace
{
DxfClassDecl one(DxfSection s)
{
    DxfClassDecl d;
    d.sections.push_back(std::move(s));
    return d;
}
} // namespace

struct TPipeDecls
{
    static DxfClassDecl attachment()
    {
        DxfSection s;
        s.marker = L"TDbPipeAttachment";
        s.attrs.push_back(dxfattr::member(340, DxfType::Id, &TDbPipeAttachment::m_pipe));
        return one(std::move(s));
    }
    static DxfClassDecl node()
    {
        DxfSection s;
        s.marker = L"TDbPipeNode";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &TDbPipeNode::m_position));
        return one(std::move(s));
    }
    // The attachments: one group 331 each.
    static DxfClassDecl prototype()
    {
        DxfSection s;
        s.marker = L"TDbPipePrototype";
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            const auto* p = static_cast<const TDbPipePrototype*>(o);
            for (int i = 0; i < p->m_attachments.length(); ++i)
                out.push_back(DxfGroup::id(331, p->m_attachments[i]));
        };
        s.inBegin = [](AcDbObject* o, DxfForm)
        { static_cast<TDbPipePrototype*>(o)->m_attachments.setLogicalLength(0); };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code != 331 || !g.isId())
                return false;
            static_cast<TDbPipePrototype*>(o)->m_attachments.append(g.asId());
            return true;
        };
        return one(std::move(s));
    }
    static DxfClassDecl pipe()
    {
        DxfSection s;
        s.marker = L"TDbPipe";
        s.attrs.push_back(dxfattr::member(90, DxfType::Int, &TDbPipe::m_sysType));
        s.attrs.push_back(dxfattr::member(341, DxfType::Id, &TDbPipe::m_startNode));
        s.attrs.push_back(dxfattr::member(342, DxfType::Id, &TDbPipe::m_endNode));
        return one(std::move(s));
    }
    // The hidden systems: one group 90 each.
    static DxfClassDecl config()
    {
        DxfSection s;
        s.marker = L"TDbPsConfig";
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            for (int32_t sys : static_cast<const TDbPsConfig*>(o)->m_hidden)
                out.push_back(DxfGroup::integer(90, sys));
        };
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<TDbPsConfig*>(o)->m_hidden.clear(); };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code != 90 || !g.isInt())
                return false;
            static_cast<TDbPsConfig*>(o)->m_hidden.insert(static_cast<int32_t>(g.asInt()));
            return true;
        };
        return one(std::move(s));
    }
};

namespace
{
struct Registrar
{
    Registrar(AcRxClass* cls, const DxfClassDecl* decl) { cls->setDxfDecl(decl); }
};
const DxfClassDecl kAttachmentDecl = TPipeDecls::attachment();
const DxfClassDecl kNodeDecl = TPipeDecls::node();
const DxfClassDecl kPrototypeDecl = TPipeDecls::prototype();
const DxfClassDecl kPipeDecl = TPipeDecls::pipe();
const DxfClassDecl kConfigDecl = TPipeDecls::config();
const Registrar kRegister[] = {
    {TDbPipeAttachment::desc(), &kAttachmentDecl}, {TDbPipeNode::desc(), &kNodeDecl},
    {TDbPipePrototype::desc(), &kPrototypeDecl},   {TDbPipe::desc(), &kPipeDecl},
    {TDbPsConfig::desc(), &kConfigDecl},
};
} // namespace
