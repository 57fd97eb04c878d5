// The pipe network reachable from one object, as a tree: every pipe and
// every node found through the pipe connections, each with its parent on
// the way back to the start, as the sprinkler and water-supply network
// calculations of the sibling products use it.
//
// Every walk over the tree (the search, the lookup by label, the
// destructor) runs on an explicit stack, so a network's depth is bounded
// by memory and not by the call stack.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

#include <cstdint>

// One object of a network. The fields the module does not use are zeroed
// for the callers' own use.
class SSearchPipeList
{
public:
    SSearchPipeList();
    // Deletes the whole subtree.
    ~SSearchPipeList();
    SSearchPipeList(const SSearchPipeList&) = delete;
    SSearchPipeList& operator=(const SSearchPipeList&) = delete;

    AcDbObjectId m_id;
    int32_t m_nFirst;
    // 0 pipe or pipe canal, 1 fitting, 2 sprinkler or hydrant, 3 well,
    // 4 pool, -1 anything else (GetNodeType).
    int32_t m_nType;
    // A pipe's DN truncated toward zero.
    int32_t m_nDN;
    // A sprinkler's discharge coefficient.
    int32_t m_nK;
    // A sprinkler: 1 when it is one of the set handed to the length
    // calculation.
    int32_t m_nInSet;
    // The node's number ("%d") or a pipe's label ("3-2"); empty when
    // unnumbered.
    CString m_sNumber;
    // A pipe's own length, then the length accumulated from the root.
    double m_dLength;
    double m_dSecond;
    // 255.0 marks a numbered node as an anchor of the numbering order.
    double m_dMarker;
    double m_dThird;
    // A pipe's slope times 1000.
    double m_dSlope;
    double m_dFourth;
    double m_dFifth;
    double m_dSixth;
    // One step toward the root; null at the root. Not owned.
    SSearchPipeList* m_pParent;
    // One step away from the root, in the order found; owned.
    TDPtrList<SSearchPipeList>* m_pChildren;
};

// Builds the subtree of ent, reached from the entity from (null for the
// root), under node: 1 when complete, 0 when the network closes a loop;
// the loop's closing object and the entities of node's ancestors are then
// highlighted and the tree keeps what was built so far. Neither the type
// of node is set nor ent added to visited: that is the caller's choice.
// 0 for a null node.
int SearchSprinkPipeSys(TEntitySet ent, AcDbObjectId from, SSearchPipeList* node, TPickEntSet& visited);
// The node type of an entity as SSearchPipeList keeps it.
int GetNodeType(TEntitySet ent);
// Adds the objects linked at the pipe's start and end, other than skip.
void GetAllPipeAndNodeByPipe(AcDbObjectId pipe, AcDbObjectId skip, TPickEntSet& out);
// Adds the objects connected at the node's interfaces in order, other
// than skip.
void GetAllPipeAndNodeByNode(AcDbObjectId node, AcDbObjectId skip, TPickEntSet& out);
// The last pipe (type 0) in the walk of the tree whose label is exactly
// label, a matching pipe's subtree left unsearched; match when there is
// none.
SSearchPipeList* GetPipeNodeByName(SSearchPipeList* node, CString label, SSearchPipeList* match);
