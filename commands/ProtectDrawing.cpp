/*
 * Replaces a selection by one multiple insert of an anonymous block, and turns it back into
 * separate entities when the right password is given. Locking explodes the maker's entities into
 * pieces in the current space, deep-clones those and the ordinary entities into the block,
 * explodes the definitions they use, inserts the block, and only then erases the sources and the
 * temporary pieces. The password's record travels as xdata on the insert, where unlocking reads
 * it. Unlocking puts a plain reference in place of the multiple insert and explodes that.
 */
#include "commands/ProtectDrawing.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/hostcmd.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/explodedraw.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kpieces.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>

namespace
{
const wchar_t kPasswordApp[] = L"LU_PASSWORD";
// Holds a character that is no hexadecimal digit, so that no value of the
// older hexadecimal form reads as a digest.
const wchar_t kDigestMarker[] = L"$s256$";
// A record is the marker (6 characters), 32 digits of salt, a "$" and 64 digits of digest, 103
// characters in all; changing either size makes existing records fail the length test.
constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::wstring ToHex(const unsigned char* bytes, size_t n)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    for (size_t i = 0; i < n; ++i)
    {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// SHA-256 over the 16 salt bytes followed by the password in UTF-8. Making and checking a record
// both come here, so changing the order of the two updates would invalidate stored records. After
// a false result out must not be used.
bool Digest(const unsigned char* salt, const std::wstring& password, unsigned char out[kDigestBytes])
{
    std::string utf8 = WideToUtf8(password);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned int len = 0;
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, salt, kSaltBytes) == 1 &&
              EVP_DigestUpdate(ctx, utf8.data(), utf8.size()) == 1 &&
              EVP_DigestFinal_ex(ctx, out, &len) == 1 && len == kDigestBytes;
    EVP_MD_CTX_free(ctx);
    return ok;
}

// Salt and digest of a value of the digest form; false when it is malformed.
bool ParseDigestForm(const std::wstring& stored, std::vector<unsigned char>& salt,
                     std::vector<unsigned char>& digest)
{
    const size_t head = std::wcslen(kDigestMarker);
    const size_t saltHex = kSaltBytes * 2;
    if (stored.size() != head + saltHex + 1 + kDigestBytes * 2 || stored[head + saltHex] != L'$')
        return false;
    // A character beyond ASCII would take several bytes in UTF-8 and shift the offsets below,
    // which count one byte per character.
    for (wchar_t c : stored.substr(head))
        if (c > 0x7f)
            return false;
    std::string ascii = WideToUtf8(stored.substr(head));
    // Offsets 0 to 31 are the salt, 32 the separator, 33 onwards the digest. HexToBytes adds a
    // zero, so the vectors hold 17 and 33 bytes, of which the first 16 and 32 are used.
    return HexToBytes(ascii.substr(0, saltHex).c_str(), salt) &&
           HexToBytes(ascii.substr(saltHex + 1).c_str(), digest);
}

bool IsMakersEntity(const AcDbEntity* ent)
{
    return ent->isKindOf(TDbEntity::desc()) || ent->isKindOf(TDbCurveEntity::desc()) ||
           ent->isKindOf(TDbBlockInsert::desc());
}

// The pieces of one exploded entity, not yet in a database.
struct TExplodeSet
{
    AcDbObjectId source;
    // Bare pointers that the array does not free: each piece has to be appended to a record or
    // deleted.
    AcDbVoidPtrArray pieces;
};

// For pieces that no database owns yet. The length is reset so that no pointer to a deleted piece
// remains and callers see an empty result.
void DeletePieces(AcDbVoidPtrArray& pieces)
{
    for (int i = 0; i < pieces.length(); ++i)
        delete static_cast<AcDbEntity*>(pieces[i]);
    pieces.setLogicalLength(0);
}

// The live entities of a definition, in order.
std::vector<AcDbObjectId> EntitiesOf(AcDbObjectId def)
{
    // Ids are gathered, not open entities, so the definition is closed again before a caller
    // changes what it holds.
    std::vector<AcDbObjectId> out;
    TAcDbObjectPtr<AcDbBlockTableRecord> rec(def, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (!rec || rec->newIterator(it) != Acad::eOk || !it)
        return out;
    for (; !it->done(); it->step())
    {
        AcDbObjectId e;
        if (it->getEntityId(e) == Acad::eOk)
            out.push_back(e);
    }
    delete it;
    return out;
}

// The definitions the references among ids use, directly or through the
// references inside those definitions.
std::vector<AcDbObjectId> UsedDefinitions(const std::vector<AcDbObjectId>& ids)
{
    // A definition enters seen before it is queued, so it is walked once however many references
    // lead to it. A selected reference to A, where A holds two references to B, gives A, B.
    std::vector<AcDbObjectId> order;
    std::set<AcDbObjectId> seen;
    std::vector<AcDbObjectId> todo;
    auto take = [&](AcDbObjectId entId)
    {
        TAcDbObjectPtr<AcDbBlockReference> ref(entId, AcDb::kForRead);
        if (ref && seen.insert(ref->blockTableRecord()).second)
            todo.push_back(ref->blockTableRecord());
    };
    for (AcDbObjectId id : ids)
        take(id);
    while (!todo.empty())
    {
        AcDbObjectId def = todo.back();
        todo.pop_back();
        order.push_back(def);
        for (AcDbObjectId e : EntitiesOf(def))
            take(e);
    }
    return order;
}

// The explode pieces of a selected maker's entity, appended to the current
// space; false when the entity does not open.
bool ExplodeSelected(AcDbObjectId id, bool ordinary, TPickEntSet& pieces, AcDbObjectIdArray& noted)
{
    // Two lists are filled: noted gets this entity's pieces for the clone, pieces gathers those of
    // the whole run for later erasing. True only says that the entity opened; it may have given no
    // pieces.
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    if (!ent)
        return false;
    AcDbVoidPtrArray made;
    if (ordinary)
    {
        if (ent->explode(made) != Acad::eOk)
            DeletePieces(made);
    }
    else
    {
        LUGiExplodeDraw draw(made);
        draw.SetPropertiesFrom(ent);
        draw.Draw(ent);
    }
    ent.Close();
    for (int i = 0; i < made.length(); ++i)
    {
        auto* piece = static_cast<AcDbEntity*>(made[i]);
        AcDbObjectId pid = ZorExport::AddToCurrentSpace(piece, 1, nullptr);
        if (pid.isNull())
        {
            delete piece;
            continue;
        }
        noted.append(pid);
        pieces += pid;
    }
    return true;
}

void EraseIds(const std::vector<AcDbObjectId>& ids)
{
    for (AcDbObjectId id : ids)
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        if (ent)
            ent->erase();
    }
}

// Takes back what a failed run added: the pieces and the anonymous block.
void RemoveAdded(TPickEntSet& pieces, AcDbObjectId block)
{
    EraseIds(pieces.Ids());
    EraseIds(EntitiesOf(block));
    TAcDbObjectPtr<AcDbBlockTableRecord> rec(block, AcDb::kForWrite);
    if (rec)
        rec->erase();
}

// Holds both static switches on for as long as the object lives and puts the earlier values back
// on each way out of the command. The member initialisers run before the constructor body, so they
// still see the old values.
struct ExplodeSwitches
{
    int oldExport = LUGiExplodeDraw::m_bExportZor4;
    int oldFull = LUGiExplodeDraw::m_bFullExplode;
    ExplodeSwitches()
    {
        LUGiExplodeDraw::m_bExportZor4 = 1;
        LUGiExplodeDraw::m_bFullExplode = 1;
    }
    ~ExplodeSwitches()
    {
        LUGiExplodeDraw::m_bExportZor4 = oldExport;
        LUGiExplodeDraw::m_bFullExplode = oldFull;
    }
    ExplodeSwitches(const ExplodeSwitches&) = delete;
    ExplodeSwitches& operator=(const ExplodeSwitches&) = delete;
};

// Ties the status bar to a scope, so that the early return inside the loop restores it too.
struct ProgressMeter
{
    ProgressMeter(int size) { acedSetStatusBarProgressMeter(L"分解中...", 0, size); }
    ~ProgressMeter() { acedRestoreStatusBar(); }
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;
};
} // namespace

// Returns 0 for null, an odd length or a character that is no digit, and then leaves out
// untouched. On success a zero byte is added so that the result can be read as a C string: "41"
// gives 65 and 0.
int HexToBytes(const char* hex, std::vector<unsigned char>& out)
{
    if (!hex)
        return 0;
    size_t n = std::strlen(hex);
    if (n % 2)
        return 0;
    std::vector<unsigned char> bytes;
    bytes.reserve(n / 2 + 1);
    for (size_t i = 0; i < n; i += 2)
    {
        int hi = HexDigit(hex[i]);
        int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return 0;
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    bytes.push_back(0);
    out = std::move(bytes);
    return 1;
}

// An empty result means either no password or a failure, so the caller has to look at the password
// to tell them apart. The salt is random, so two records of one password differ; compare through
// PasswordMatches, not by equality.
std::wstring MakePasswordRecord(const std::wstring& password)
{
    if (password.empty())
        return L"";
    unsigned char salt[kSaltBytes];
    unsigned char digest[kDigestBytes];
    if (RAND_bytes(salt, static_cast<int>(kSaltBytes)) != 1 || !Digest(salt, password, digest))
        return L"";
    return kDigestMarker + ToHex(salt, kSaltBytes) + L"$" + ToHex(digest, kDigestBytes);
}

// A value with the marker is judged by its digest alone, and a malformed one matches nothing.
// Other values are compared as plain text, then as the hexadecimal digits of a narrow string:
// "4142" matches the answer "AB".
bool PasswordMatches(const std::wstring& stored, const std::wstring& answer)
{
    if (stored.rfind(kDigestMarker, 0) == 0)
    {
        std::vector<unsigned char> salt, digest;
        unsigned char computed[kDigestBytes];
        return ParseDigestForm(stored, salt, digest) && Digest(salt.data(), answer, computed) &&
               std::equal(computed, computed + kDigestBytes, digest.begin());
    }
    if (stored == answer)
        return true;
    std::vector<unsigned char> bytes;
    if (!HexToBytes(TAString(stored.c_str()), bytes))
        return false;
    return std::wstring(TUString(reinterpret_cast<const char*>(bytes.data()))) == answer;
}

// Works on a record opened for write in three steps: gather the pieces, erase the sources, append
// the pieces. Nothing is appended while the iterator runs, so new pieces are not exploded in turn.
// Returns 1 even if nothing was replaced, 0 when the record is null or cannot be walked.
int ExplodeBlockRecordEntities(AcDbBlockTableRecord* rec)
{
    AcDbBlockTableRecordIterator* it = nullptr;
    if (!rec || rec->newIterator(it, true, true) != Acad::eOk || !it)
        return 0;
    std::vector<TExplodeSet> sets;
    for (; !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (IsMakersEntity(ent))
        {
            TExplodeSet set;
            set.source = ent->objectId();
            if (ent->explode(set.pieces) != Acad::eOk)
                DeletePieces(set.pieces);
            // Only what gave pieces is replaced; the rest stays as it was.
            if (set.pieces.length() > 0)
                sets.push_back(std::move(set));
        }
        ent->close();
    }
    delete it;
    for (TExplodeSet& set : sets)
    {
        TAcDbObjectPtr<AcDbEntity> ent(set.source, AcDb::kForWrite);
        if (ent)
            ent->erase();
    }
    for (TExplodeSet& set : sets)
        for (int i = 0; i < set.pieces.length(); ++i)
        {
            auto* piece = static_cast<AcDbEntity*>(set.pieces[i]);
            if (rec->appendAcDbEntity(piece) == Acad::eOk)
                piece->close();
            else
                delete piece;
        }
    return 1;
}

void CmdProtectDrawing()
{
    wchar_t answer[134] = {0};
    if (acedGetString(0, L"\n慎重，加密前请备份。该命令会分解璇枢对象，且无法还原，是否继续<N>:", answer) !=
            RTNORM ||
        (std::wstring(answer) != L"Y" && std::wstring(answer) != L"y"))
        return;
    TPickEntSet selection;
    if (SelectEntities(L"\n请选择范围<退出>", selection) != 5100 || selection.IsEmpty())
        return;
    // Asked before anything changes, so that Esc leaves the drawing alone.
    wchar_t password[134] = {0};
    if (acedGetStringNoEcho(L"\n请输入密码<空>:", password, 134) != RTNORM)
        return;
    std::wstring secret = password;
    std::fill(std::begin(password), std::end(password), L'\0');
    // Made before anything changes: a lock whose record could not be made
    // would open with Enter.
    const std::wstring record = MakePasswordRecord(secret);
    // Tells a failed record from no password, since both give an empty string.
    const bool recordMade = secret.empty() || !record.empty();
    std::fill(secret.begin(), secret.end(), L'\0');
    if (!recordMade)
    {
        acutPrintf(L"\n无法生成密码记录，图形未改动。");
        return;
    }

    TPushVarStr layer(L"CLAYER", L"0");
    ExplodeSwitches switches;

    AcDbObjectId block;
    {
        auto* rec = new AcDbBlockTableRecord();
        rec->setName(L"*U");
        rec->setOrigin(AcGePoint3d(0, 0, 0));
        block = ZorExport::AddBlock(rec, 1, nullptr);
        if (block.isNull())
        {
            delete rec;
            acutPrintf(L"\n无法建立加密块，图形未改动。");
            return;
        }
    }

    TPickEntSet pieces;
    std::vector<AcDbObjectId> cloned;
    {
        ProgressMeter meter(selection.Length());
        for (int i = 0; i < selection.Length(); ++i)
        {
            acedSetStatusBarProgressMeterPos(i);
            TEntitySet ent = selection[i];
            AcDbObjectIdArray noted;
            // These types use their own explode, so their test has to come before the wider one.
            if (ent.Is(L"ZOR_EQUIPDIM,ZOR_WIREDIM,ZOR_WIREDIM2"))
                ExplodeSelected(ent.GetId(), true, pieces, noted);
            // The matcher compares its values literally, so the class
            // pattern is the entity's own type test.
            else if (ent.Is(L"ZOR_*"))
                ExplodeSelected(ent.GetId(), false, pieces, noted);
            else if (TAcDbObjectPtr<AcDbEntity>(ent.GetId(), AcDb::kForRead))
                noted.append(ent.GetId());
            // An entity that gave nothing to clone stays in the drawing, as it does not reach the
            // list of sources to erase.
            if (noted.isEmpty())
                continue;
            AcDbIdMapping idMap;
            Acad::ErrorStatus es = acdbHostApplicationServices()->workingDatabase()->deepCloneObjects(
                noted, block, idMap, false);
            if (es != Acad::eOk && es != 21)
            {
                RemoveAdded(pieces, block);
                acutPrintf(L"\n复制对象失败，加密未完成，图形未改动。");
                return;
            }
            cloned.push_back(ent.GetId());
        }
    }

    // Definitions change only once every clone has succeeded, and only
    // those the selection uses.
    for (AcDbObjectId def : UsedDefinitions(cloned))
    {
        TAcDbObjectPtr<AcDbBlockTableRecord> rec(def, AcDb::kForWrite);
        const wchar_t* name = nullptr;
        if (!rec || rec->isFromExternalReference() || rec->getName(name) != Acad::eOk || !name ||
            _wcsicmp(name, L"*Model_Space") == 0)
            continue;
        // The clones still refer to these same definitions, so exploding them in place changes
        // what the new block shows.
        ExplodeBlockRecordEntities(rec);
    }

    // One column and two rows with zero spacing lay both copies on the same spot. The host does
    // not explode a multiple insert, which is what locks the contents. Origin, position, scale and
    // rotation are neutral, so a clone at (100, 50) appears at (100, 50).
    auto* insert = new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), block, 1, 2, 0.0, 0.0);
    insert->setDatabaseDefaults(acdbHostApplicationServices()->workingDatabase());
    insert->setLayer(L"0", true);
    insert->setRotation(0.0);
    insert->setScaleFactors(AcGeScale3d(1, 1, 1));
    AcDbObjectId insertId = ZorExport::AddToCurrentSpace(insert, 1, nullptr);
    if (insertId.isNull())
    {
        delete insert;
        RemoveAdded(pieces, block);
        acutPrintf(L"\n无法加入加密块，图形未改动。");
        return;
    }
    // The sources go only now, so the failure returns above leave them in place.
    EraseIds(cloned);
    EraseIds(pieces.Ids());
    WriteXdata(TEntitySet(insertId), kPasswordApp, record.c_str());
}

void CmdUnprotectDrawing()
{
    TEntitySet picked;
    TRBList inserts(0, L"INSERT");
    if (SelectEntity(L"\n请选择对象<退出>", picked, inserts) != 5100 || !picked)
        return;
    std::wstring stored = ReadXdata(picked, kPasswordApp).GetString();
    wchar_t answer[134] = {0};
    // Esc is no empty password: it ends the command.
    if (acedGetStringNoEcho(L"\n请输入密码:", answer, 134) != RTNORM)
        return;
    bool right = PasswordMatches(stored, answer);
    // Wiped before the result is acted on, so that it happens for a wrong password as well as a
    // right one.
    std::fill(std::begin(answer), std::end(answer), L'\0');
    if (!right)
    {
        acutPrintf(L"\n密码错误，无法解锁！");
        return;
    }
    AcDbObjectId copyId;
    {
        TAcDbObjectPtr<AcDbMInsertBlock> minsert(picked.GetId(), AcDb::kForRead);
        if (!minsert)
            return;
        auto* copy = new AcDbBlockReference(minsert->position(), minsert->blockTableRecord());
        // Covers layer, colour and the like but not placement, so scale, rotation and normal are
        // carried over one by one below.
        copy->setPropertiesFrom(minsert);
        copy->setScaleFactors(minsert->scaleFactors());
        copy->setRotation(minsert->rotation());
        copy->setNormal(minsert->normal());
        minsert.Close();
        copyId = ZorExport::AddToCurrentSpace(copy, 1, nullptr);
        // The multiple insert has not been changed yet, so returning here keeps the drawing
        // locked.
        if (copyId.isNull())
        {
            delete copy;
            return;
        }
    }
    ads_name name;
    acdbGetAdsName(name, copyId);
    acedCommand(RTSTR, L"explode", RTENAME, name, RTNONE);
    TAcDbObjectPtr<AcDbEntity> old(picked.GetId(), AcDb::kForWrite);
    if (old)
        old->erase();
}
