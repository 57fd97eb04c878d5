// Entity data lists: an entity as a chain of result buffers of DXF groups,
// read and changed through the class's one DXF declaration.
//
// A list holds (-1 . entity name) (0 . type) (330 . owner) (5 . handle),
// the extension dictionary and reactor groups (102), then for each class
// its subclass marker (100) and declared groups: angles in radians, points
// as 3D points, object references as entity names. Groups 62 and 6 are left
// out when the entity's colour and line type are ByLayer.
#pragma once

#include "platform/host/ads.h"

// The list of an entity (or any object of a drawing); null for a name that
// names nothing live or an erased entity. The caller frees it with acutRelRb.
resbuf* acdbEntGet(const ads_name ent);
// The same followed by (-3) and the extended data of the named applications
// ("*" and other wildcards match several; names ignore case).
resbuf* acdbEntGetX(const ads_name ent, const resbuf* apps);
// Sets what the list says through the same declaration: the entity is
// named by the list's -1 group (RTERROR when it is missing, stale or
// erased), opened for write as any change would (refused on a locked
// layer), and left as it was when any group is refused. A layer the list
// names that does not exist is made, as the host does. Extended data after
// (-3) replaces that of its applications. RTNORM or RTERROR.
int acdbEntMod(const resbuf* ent);
// The entity after ent (the first for null or a nil name) in the walk the
// host makes: the entities of model space and the paper spaces in the order
// they were made, each followed by its attributes or vertices; erased ones
// are passed over. RTNORM, or RTERROR at the end or for a bad name.
int acdbEntNext(const ads_name ent, ads_name result);
// The last main entity (not an attribute or vertex) of the working
// database's walk. RTNORM or RTERROR when there is none.
int acdbEntLast(ads_name result);
// Erases an entity, or brings an erased one back. Attributes and vertices
// go with their owner only (RTERROR when named alone).
int acdbEntDel(const ads_name ent);
// Redisplays an entity: RTNORM for a live name, RTERROR otherwise.
int acdbEntUpd(const ads_name ent);
