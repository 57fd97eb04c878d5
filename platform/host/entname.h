// Entity names (ads_name) of the C-level interface and the ids they stand
// for. An entity name is the id's integer form in its first slot; a name
// that does not stand for a live id (stale, made up, of a database that is
// gone) is refused rather than followed.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/objectid.h"
#include "platform/host/status.h"

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
