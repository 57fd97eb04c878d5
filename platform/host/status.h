// Status codes and small enumerations of the host's database interface.
#pragma once

namespace Acad
{
// Values the module tests for by number keep their host numbers (30 for a
// failed extents request, 600 for a refused explode); the rest only need to
// be distinct and non-zero.
enum ErrorStatus
{
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eOutOfMemory = 5,
    eInvalidOpenState = 8,
    eHandleExists = 10,
    eNullHandle = 11,
    eUnknownHandle = 13,
    eNullObjectPointer = 15,
    eNullObjectId = 16,
    eNullBlockName = 17,
    eIllegalEntityType = 20,
    eKeyNotFound = 22,
    eDuplicateKey = 23,
    eInvalidIndex = 24,
    eAlreadyInDb = 25,
    eOutOfRange = 26,
    eDegenerateGeometry = 27,
    eInvalidExtents = 30,
    eInvalidSymbolTableName = 31,
    eInvalidKey = 32,
    eWrongObjectType = 33,
    eWrongDatabase = 34,
    eNotThatKindOfClass = 35,
    eIllegalReplacement = 38,
    eEndOfFile = 40,
    eInvalidAdsName = 41,
    eContainerNotEmpty = 42,
    eNotInDatabase = 50,
    eNoDatabase = 51,
    eWasErased = 60,
    eWasOpenForRead = 61,
    eWasOpenForWrite = 62,
    eWasOpenForNotify = 63,
    eNotOpenForRead = 64,
    eNotOpenForWrite = 65,
    eWasNotErased = 66,
    eOnLockedLayer = 70,
    eNotInBlock = 71,
    eSelfReference = 72,
    eFileNotFound = 80,
    eFileAccessErr = 81,
    eFilerError = 82,
    eBadDxfSequence = 83,
    eDwgNeedsRecovery = 84,
    eInvalidDwgVersion = 85,
    eDuplicateRecordName = 90,
    // A line type the line-type file does not define.
    eUndefinedLineType = 91,
    eXdataSizeExceeded = 95,
    eRegappIdNotFound = 96,
    eInvalidXdata = 97,
    eCannotBeErasedByCaller = 98,
    eCannotScaleNonUniformly = 136,
    eCannotExplodeEntity = 600,
};
} // namespace Acad

namespace AcDb
{
enum OpenMode
{
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};

enum Visibility
{
    kVisible = 0,
    kInvisible = 1,
};

enum Intersect
{
    kOnBothOperands = 0,
    kExtendThis = 1,
    kExtendArg = 2,
    kExtendBoth = 3,
};

enum TextHorzMode
{
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5,
};

enum TextVertMode
{
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3,
};

enum LineWeight
{
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};

enum DuplicateRecordCloning
{
    kDrcNotApplicable = 0,
    kDrcIgnore = 1,
    kDrcReplace = 2,
    kDrcXrefMangleName = 3,
    kDrcMangleName = 4,
    kDrcUnmangleName = 5,
};

enum SaveType
{
    kDwg = 0,
    kDxf = 1,
};

// Drawing versions as the save functions take them; 29 is the 2010 format
// ("AC1024"), the only one this stand-in writes.
enum AcDbDwgVersion
{
    kDHL_1024 = 29,
    kDHL_CURRENT = 29,
};
} // namespace AcDb
