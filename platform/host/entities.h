// The entity classes other than the curves of curves.h: points, solids,
// texts and attributes, multi-line texts, block references, hatches,
// dimensions and the old-style polylines with their vertices.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/entity.h"

#include <string>
#include <vector>

// ---------------------------------------------------------------- point, solid

class AcDbPoint : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbPoint)
public:
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : m_position(position) {}

    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    double thickness() const { return m_thickness; }
    AcGeVector3d normal() const { return m_normal; }
    // The angle of the X axis used to display the point (group 50).
    double ecsRotation() const { return m_ecsRotation; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct ZhostEntityDecls;
    AcGePoint3d m_position{0, 0, 0};
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    double m_ecsRotation = 0.0;
};

// A filled quadrilateral (or triangle when the last two points coincide).
// The corners go 0-1-3-2 round the outline, as the host draws them.
class AcDbSolid : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbSolid)
public:
    AcDbSolid() = default;
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2);

    // eInvalidIndex outside 0-3.
    Acad::ErrorStatus getPointAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(int index, const AcGePoint3d& point);
    double thickness() const { return m_thickness; }
    AcGeVector3d normal() const { return m_normal; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct ZhostEntityDecls;
    AcGePoint3d m_pts[4];
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
};

// ---------------------------------------------------------------- text

class AcDbText : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbText)
public:
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const wchar_t* text, AcDbObjectId style = AcDbObjectId(),
             double height = 0.0, double rotation = 0.0);

    std::wstring textString() const { return m_text; }
    const wchar_t* textStringConst() const { return m_text.c_str(); }
    Acad::ErrorStatus setTextString(const wchar_t* text);

    // The insertion point (group 10): the start of the base line for left
    // aligned text; for other alignments it follows from the alignment
    // point.
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    // The point the alignment refers to (group 11); the position for left
    // aligned text.
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
    // Left and base line: the alignment point is not used.
    bool isDefaultAlignment() const;

    double height() const { return m_height; }
    Acad::ErrorStatus setHeight(double h);
    double widthFactor() const { return m_widthFactor; }
    Acad::ErrorStatus setWidthFactor(double f);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    double oblique() const { return m_oblique; }
    Acad::ErrorStatus setOblique(double a);
    double thickness() const { return m_thickness; }
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);

    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    // The style's name (empty when none is set).
    std::wstring textStyleName() const { return m_style.name(); }

    AcDb::TextHorzMode horizontalMode() const { return m_horz; }
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const { return m_vert; }
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
    // Generation flags: 2 mirrored in X (backwards), 4 mirrored in Y (upside down).
    bool isMirroredInX() const { return (m_generation & 2) != 0; }
    bool isMirroredInY() const { return (m_generation & 4) != 0; }
    // Sets the position from the alignment point (or the other way round
    // for left aligned text) with the approximate width of the text.
    Acad::ErrorStatus adjustAlignment(const AcDbDatabase* db = nullptr);

    // The width the stand-in gives a text: height x width factor for each
    // character (control sequences such as %%d count as one).
    double zhostApproxWidth() const;
    // The corners of the text box in world coordinates, anticlockwise from
    // the lower left.
    void zhostBox(AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

protected:
    friend struct ZhostTextDecls;
    friend class AcDbAttribute;
    friend class AcDbMText;
    std::wstring m_text;
    AcGePoint3d m_position{0, 0, 0};
    AcGePoint3d m_alignment{0, 0, 0};
    double m_height = 0.0;
    double m_widthFactor = 1.0;
    double m_rotation = 0.0;
    double m_oblique = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    AcDb::TextHorzMode m_horz = AcDb::kTextLeft;
    AcDb::TextVertMode m_vert = AcDb::kTextBase;
    int m_generation = 0;
};

class AcDbAttributeDefinition : public AcDbText
{
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition)
public:
    AcDbAttributeDefinition() = default;
    AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                            const wchar_t* prompt, AcDbObjectId style = AcDbObjectId());

    std::wstring tag() const { return m_tag; }
    const wchar_t* tagConst() const { return m_tag.c_str(); }
    // Refuses an empty tag or one with spaces (eInvalidInput).
    Acad::ErrorStatus setTag(const wchar_t* tag);
    std::wstring prompt() const { return m_prompt; }
    const wchar_t* promptConst() const { return m_prompt.c_str(); }

    // Flags (group 70): 1 invisible, 2 constant, 4 verify, 8 preset.
    bool isInvisible() const { return (m_flags & 1) != 0; }
    Acad::ErrorStatus setInvisible(bool on);
    bool isConstant() const { return (m_flags & 2) != 0; }
    bool isVerifiable() const { return (m_flags & 4) != 0; }
    bool isPreset() const { return (m_flags & 8) != 0; }
    int fieldLength() const { return m_fieldLength; }
    bool lockPositionInBlock() const { return m_lockPosition; }
    bool isMTextAttributeDefinition() const { return m_mtext; }

protected:
    friend struct ZhostTextDecls;
    std::wstring m_tag;
    std::wstring m_prompt;
    int m_flags = 0;
    int m_fieldLength = 0;
    bool m_lockPosition = false;
    bool m_mtext = false;
};

class AcDbAttribute : public AcDbText
{
    ACRX_DECLARE_MEMBERS(AcDbAttribute)
public:
    AcDbAttribute() = default;
    AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                  AcDbObjectId style = AcDbObjectId());

    std::wstring tag() const { return m_tag; }
    const wchar_t* tagConst() const { return m_tag.c_str(); }
    Acad::ErrorStatus setTag(const wchar_t* tag);
    bool isInvisible() const { return (m_flags & 1) != 0; }
    Acad::ErrorStatus setInvisible(bool on);
    bool isConstant() const { return (m_flags & 2) != 0; }
    bool isVerifiable() const { return (m_flags & 4) != 0; }
    bool isPreset() const { return (m_flags & 8) != 0; }
    int fieldLength() const { return m_fieldLength; }
    Acad::ErrorStatus setFieldLength(int length);
    bool lockPositionInBlock() const { return m_lockPosition; }
    bool isMTextAttribute() const { return m_mtext; }
    // The multi-line form of an attribute is not kept (eNotApplicable).
    Acad::ErrorStatus getMTextAttribute(class AcDbMText*& mtext) const;

    // Takes the definition's text, tag, flags, style and geometry, placed
    // by the block reference's transformation.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* def,
                                            const AcGeMatrix3d& blockTransform);

protected:
    friend struct ZhostTextDecls;
    std::wstring m_tag;
    int m_flags = 0;
    int m_fieldLength = 0;
    bool m_lockPosition = false;
    bool m_mtext = false;
};

// ---------------------------------------------------------------- multi-line text

class AcDbMText : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbMText)
public:
    enum AttachmentPoint
    {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9,
    };
    enum FlowDirection
    {
        kLtoR = 1,
        kRtoL = 2,
        kTtoB = 3,
        kBtoT = 4,
        kByStyle = 5,
    };

    AcDbMText() = default;

    // The contents with their formatting codes (\P new paragraph, {\f...;},
    // \H..x; and the others).
    std::wstring contents() const { return m_contents; }
    Acad::ErrorStatus setContents(const wchar_t* text);
    // The contents without formatting codes, paragraphs on lines of their own.
    std::wstring text() const;

    AcGePoint3d location() const { return m_location; }
    Acad::ErrorStatus setLocation(const AcGePoint3d& p);
    AcGeVector3d normal() const { return m_normal; }
    // The direction of the text's X axis (world).
    AcGeVector3d direction() const { return m_direction; }
    double rotation() const;
    // The width of the text box (0: no wrapping).
    double width() const { return m_width; }
    Acad::ErrorStatus setWidth(double w);
    // The height of the box as defined (group 46); 0 when free.
    double height() const { return m_boxHeight; }
    double textHeight() const { return m_textHeight; }
    Acad::ErrorStatus setTextHeight(double h);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    std::wstring textStyleName() const { return m_style.name(); }
    AttachmentPoint attachment() const { return m_attachment; }
    FlowDirection flowDirection() const { return m_flow; }
    int lineSpacingStyle() const { return m_lineSpacingStyle; }
    double lineSpacingFactor() const { return m_lineSpacingFactor; }
    // The size of the text as the stand-in lays it out (each line one text
    // height tall at the line spacing, each character height wide).
    double actualHeight() const;
    double actualWidth() const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // One single-line text for each line.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;

    // The lines as laid out (formatting removed).
    std::vector<std::wstring> zhostLines() const;

private:
    friend struct ZhostMTextDecl;
    std::wstring m_contents;
    AcGePoint3d m_location{0, 0, 0};
    AcGeVector3d m_normal{0, 0, 1};
    AcGeVector3d m_direction{1, 0, 0};
    double m_width = 0.0;
    double m_boxHeight = 0.0;
    double m_textHeight = 0.0;
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    AttachmentPoint m_attachment = kTopLeft;
    FlowDirection m_flow = kLtoR;
    int m_lineSpacingStyle = 1;
    double m_lineSpacingFactor = 1.0;
};

// ---------------------------------------------------------------- block references

class AcDbBlockReference : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbBlockReference)
public:
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
    ~AcDbBlockReference() override;

    AcDbObjectId blockTableRecord() const;
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    // The block's name (the pending one for a reference read before its
    // block).
    std::wstring zhostBlockName() const { return m_block.name(); }
    void zhostSetBlockName(const std::wstring& name) { m_block.setName(name); }

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGeScale3d scaleFactors() const { return m_scale; }
    // Refuses a zero factor (eInvalidInput).
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& s);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);

    // Maps the block's coordinates to the world: the block's origin goes to
    // the position, then scale, rotation about the normal, and the
    // normal's coordinate system.
    AcGeMatrix3d blockTransform() const;
    // Takes position, scale, rotation and normal from a matrix whose axes
    // are perpendicular (eCannotScaleNonUniformly for a sheared one).
    Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& xform);

    // Attributes are owned by the reference. In a database the attribute
    // becomes resident, open for write for the caller to close; a reference
    // outside one holds it (id null) until the reference is added.
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attr);
    Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attr);
    // The caller deletes the iterator. Outside a database it walks the held
    // attributes (entity(), no ids).
    AcDbObjectIterator* attributeIterator() const;
    Acad::ErrorStatus openAttribute(AcDbAttribute*& attr, AcDbObjectId id, AcDb::OpenMode mode,
                                    bool openErased = false);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    // The definition's entities, transformed: attribute definitions are
    // kept, the reference's attributes are not, nested references stay
    // references (with copies of their attributes); circles and arcs
    // scaled unevenly become ellipses.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    // Explodes into the space that owns the reference (which must be open
    // for write or closed); the new ids are appended.
    Acad::ErrorStatus explodeToOwnerSpace(AcDbObjectIdArray* newIds = nullptr) const;
    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

    // For the file reader and writer.
    const std::vector<AcDbObjectId>& zhostAttributeIds() const { return m_attributes; }
    const std::vector<AcDbAttribute*>& zhostHeldAttributes() const { return m_heldAttributes; }
    Acad::ErrorStatus zhostAppendAttributeId(AcDbObjectId id);
    // The groups of the SEQEND that closed the attributes in a file (its
    // handle, layer), kept for the writer.
    DxfGroupList& zhostSeqendGroups() { return m_seqend; }
    const DxfGroupList& zhostSeqendGroups() const { return m_seqend; }
    // The pieces of explode under an extra matrix (used for nested
    // references and extents).
    Acad::ErrorStatus zhostExplodeUnder(const AcGeMatrix3d& xform, AcDbVoidPtrArray& entitySet,
                                        bool withAttributes) const;

protected:
    friend struct ZhostBlockDecls;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcGePoint3d m_position{0, 0, 0};
    AcGeScale3d m_scale{1, 1, 1};
    double m_rotation = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    std::vector<AcDbObjectId> m_attributes;
    std::vector<AcDbAttribute*> m_heldAttributes; // outside a database
    DxfGroupList m_seqend;
};

// A block inserted as a grid of rows and columns (DXF type INSERT with
// counts and spacings).
class AcDbMInsertBlock : public AcDbBlockReference
{
    ACRX_DECLARE_MEMBERS(AcDbMInsertBlock)
public:
    AcDbMInsertBlock() = default;
    AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockTableRecord, int columns, int rows,
                     double columnSpacing, double rowSpacing);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    double columnSpacing() const { return m_columnSpacing; }
    double rowSpacing() const { return m_rowSpacing; }

    std::wstring dxfTypeName() const override { return L"INSERT"; }
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct ZhostBlockDecls;
    int m_columns = 1;
    int m_rows = 1;
    double m_columnSpacing = 0.0;
    double m_rowSpacing = 0.0;
};

// ---------------------------------------------------------------- hatch

class AcDbHatch : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbHatch)
public:
    enum HatchPatternType
    {
        kUserDefined = 0,
        kPreDefined = 1,
        kCustomDefined = 2,
    };
    enum HatchStyle
    {
        kNormal = 0,
        kOuter = 1,
        kIgnore = 2,
    };
    enum HatchLoopType
    {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10,
        kNotClosed = 0x20,
        kSelfIntersecting = 0x40,
        kTextIsland = 0x80,
        kDuplicate = 0x100,
    };
    enum HatchEdgeType
    {
        kLine = 1,
        kCirArc = 2,
        kEllArc = 3,
        kSpline = 4,
    };

    // A boundary edge in the hatch's plane. Lines: p1 to p2. Circular
    // arcs: centre p1, radius, angles a0 to a1 (ccw, or clockwise when
    // ccw is false). Elliptical arcs: centre p1, major axis end p2 (from the
    // centre), ratio, parameters a0 to a1. Splines: the data of a spline.
    struct Edge
    {
        int type = kLine;
        AcGePoint2d p1{0, 0};
        AcGePoint2d p2{0, 0};
        double radius = 0.0; // arcs; the minor-to-major ratio for ellipses
        double a0 = 0.0;
        double a1 = 0.0;
        bool ccw = true;
        int degree = 3;
        bool rational = false;
        bool periodic = false;
        std::vector<double> knots;
        std::vector<AcGePoint2d> ctrl;
        std::vector<double> weights;
        std::vector<AcGePoint2d> fit;
        bool hasTangents = false;
        AcGeVector2d startTangent{0, 0};
        AcGeVector2d endTangent{0, 0};
    };
    struct Loop
    {
        int type = kDefault;
        // Polyline loops (type has kPolyline): vertices with bulges.
        std::vector<AcGePoint2d> vertices;
        std::vector<double> bulges;
        bool closed = true;
        // Edge loops.
        std::vector<Edge> edges;
        // The boundary objects of an associative hatch.
        std::vector<AcDbObjectId> sources;
    };
    struct PatternLine
    {
        double angle = 0.0; // radians
        AcGePoint2d base{0, 0};
        AcGeVector2d offset{0, 0};
        std::vector<double> dashes;
    };

    AcDbHatch() = default;

    Acad::ErrorStatus setPattern(HatchPatternType type, const wchar_t* name);
    std::wstring patternName() const { return m_patternName; }
    HatchPatternType patternType() const { return m_patternType; }
    bool isSolidFill() const { return m_solid; }
    double patternAngle() const { return m_angle; }
    Acad::ErrorStatus setPatternAngle(double a);
    double patternScale() const { return m_scale; }
    Acad::ErrorStatus setPatternScale(double s);
    double patternSpace() const { return m_space; }
    bool patternDouble() const { return m_double; }
    HatchStyle hatchStyle() const { return m_style; }
    bool associative() const { return m_associative; }
    bool isAssociative() const { return m_associative; }
    Acad::ErrorStatus setAssociative(bool on);
    double elevation() const { return m_elevation; }
    Acad::ErrorStatus setElevation(double z);
    AcGeVector3d normal() const { return m_normal; }

    int numLoops() const { return static_cast<int>(m_loops.size()); }
    // A polyline loop's vertices and bulges; edge loops made only of lines
    // and arcs are given in that form too. eInvalidIndex for a bad index.
    Acad::ErrorStatus getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                AcGeDoubleArray& bulges) const;
    // Bulges may be empty (all straight) or one for each vertex.
    Acad::ErrorStatus appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                 const AcGeDoubleArray& bulges);
    Acad::ErrorStatus appendLoopEdges(int loopType, const std::vector<Edge>& edges);
    // The pattern's lines are made when the hatch is drawn (hatchpattern.h).
    Acad::ErrorStatus evaluateHatch(bool = false) { return Acad::eOk; }
    int numPatternDefinitions() const { return static_cast<int>(m_patternLines.size()); }
    int numSeedPoints() const { return static_cast<int>(m_seeds.size()); }
    Acad::ErrorStatus appendSeedPoint(const AcGePoint2d& point);
    // The area inside the outer loops less the holes (loops alternate).
    Acad::ErrorStatus getArea(double& area) const;

    const std::vector<Loop>& zhostLoops() const { return m_loops; }
    std::vector<PatternLine>& zhostPatternLines() { return m_patternLines; }
    const std::vector<PatternLine>& zhostPatternLines() const { return m_patternLines; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The boundary as lines (and arcs for curved edges).
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct ZhostHatchDecl;
    std::wstring m_patternName{L"SOLID"};
    HatchPatternType m_patternType = kPreDefined;
    bool m_solid = true;
    bool m_associative = false;
    HatchStyle m_style = kNormal;
    double m_angle = 0.0;
    double m_scale = 1.0;
    double m_space = 1.0;
    bool m_double = false;
    double m_elevation = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    double m_pixelSize = 0.0;
    bool m_hasPixelSize = false;
    std::vector<Loop> m_loops;
    std::vector<PatternLine> m_patternLines;
    std::vector<AcGePoint2d> m_seeds;
    // Where the reader is in the boundary data (see the DXF declaration).
    struct ReadState;
    ReadState* m_read = nullptr;
    friend struct ZhostHatchReader;

public:
    ~AcDbHatch() override;
};

// ---------------------------------------------------------------- dimensions

// Dimensions. The generic class stands for the kinds this stand-in does
// not model (radial, angular, ordinate ...): their own data is kept as
// read and written back.
class AcDbDimension : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbDimension)
public:
    AcDbDimension() = default;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;

    // The text shown: empty (or "<>") for the measurement.
    std::wstring dimensionText() const { return m_text; }
    AcGePoint3d textPosition() const { return m_textPosition; }
    Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
    bool isUsingDefaultTextPosition() const { return (m_typeFlags & 128) == 0; }
    double textRotation() const { return m_textRotation; }
    double horizontalRotation() const { return m_horizontalRotation; }

    // The anonymous block holding the dimension's pieces and where it sits.
    AcDbObjectId dimBlockId() const;
    Acad::ErrorStatus setDimBlockId(AcDbObjectId block);
    std::wstring zhostDimBlockName() const { return m_block.name(); }
    AcGePoint3d dimBlockPosition() const { return m_blockPosition; }
    Acad::ErrorStatus setDimBlockPosition(const AcGePoint3d& p);
    double elevation() const;
    Acad::ErrorStatus setElevation(double z);
    AcGeVector3d normal() const { return m_normal; }
    // The measured value; the value read from a file for kinds that are
    // not modelled.
    virtual Acad::ErrorStatus measurement(double& value) const;

    // Colour overrides of the dimension line, extension lines and text,
    // kept as the dimension-style overrides in the "ACAD" extended data
    // (DSTYLE, codes 176, 177, 178); ByBlock when not overridden.
    AcCmColor dimclrd() const { return dimColorOverride(176); }
    Acad::ErrorStatus setDimclrd(const AcCmColor& c) { return setDimColorOverride(176, c); }
    AcCmColor dimclre() const { return dimColorOverride(177); }
    Acad::ErrorStatus setDimclre(const AcCmColor& c) { return setDimColorOverride(177, c); }
    AcCmColor dimclrt() const { return dimColorOverride(178); }
    Acad::ErrorStatus setDimclrt(const AcCmColor& c) { return setDimColorOverride(178, c); }

    // Group 70: the kind (0 rotated, 1 aligned, 2 angular, 3 diameter, 4
    // radius, 5 three-point angular, 6 ordinate) and the flags 32 (block
    // used by this dimension only), 64 (ordinate X) and 128 (text moved).
    int zhostTypeFlags() const { return m_typeFlags; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The entities of the dimension's block (lines, solids, texts); a
    // dimension without a block gives the pieces it would draw.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

    // The pieces drawn when there is no block (dimension lines, arrow
    // heads as solids, the text); empty for the kinds not modelled.
    virtual void zhostBuildPieces(AcDbVoidPtrArray& pieces) const;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

protected:
    AcCmColor dimColorOverride(int code) const;
    Acad::ErrorStatus setDimColorOverride(int code, const AcCmColor& c);
    // The measurement as text (two decimals, trailing zeros dropped).
    std::wstring measurementText() const;

    friend struct ZhostDimDecls;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    zhost::SymbolRef m_style{zhost::SymbolRef::kDimStyle};
    AcGePoint3d m_defPoint{0, 0, 0};      // 10
    AcGePoint3d m_textPosition{0, 0, 0};  // 11
    AcGePoint3d m_blockPosition{0, 0, 0}; // 12
    int m_typeFlags = 0;
    int m_attachment = 5;
    int m_lineSpacingStyle = 1;
    double m_lineSpacingFactor = 1.0;
    double m_measurement = 0.0; // read from files, for the kinds not modelled
    std::wstring m_text;
    double m_textRotation = 0.0;
    double m_horizontalRotation = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    // What transformBy has applied since the block was made: the block is
    // not rebuilt here, its pieces follow the dimension through this.
    AcGeMatrix3d m_blockXform;
};

class AcDbAlignedDimension : public AcDbDimension
{
    ACRX_DECLARE_MEMBERS(AcDbAlignedDimension)
public:
    AcDbAlignedDimension();
    AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const wchar_t* dimText = nullptr,
                         AcDbObjectId dimStyle = AcDbObjectId());

    AcGePoint3d xLine1Point() const { return m_xLine1; }
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    AcGePoint3d xLine2Point() const { return m_xLine2; }
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    // A point on the dimension line (group 10).
    AcGePoint3d dimLinePoint() const { return m_defPoint; }
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
    double oblique() const { return m_oblique; }

    Acad::ErrorStatus measurement(double& value) const override;
    std::wstring dxfTypeName() const override { return L"DIMENSION"; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void zhostBuildPieces(AcDbVoidPtrArray& pieces) const override;

protected:
    // The direction the dimension measures along.
    virtual AcGeVector3d measureDirection() const;
    friend struct ZhostDimDecls;
    friend class AcDbDimension;
    AcGePoint3d m_xLine1{0, 0, 0};
    AcGePoint3d m_xLine2{0, 0, 0};
    double m_oblique = 0.0;
};

// A linear dimension measured along a given angle. It derives from the
// aligned dimension here, so that code asking for an aligned dimension's
// points gets them from both kinds.
class AcDbRotatedDimension : public AcDbAlignedDimension
{
    ACRX_DECLARE_MEMBERS(AcDbRotatedDimension)
public:
    AcDbRotatedDimension();
    AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const wchar_t* dimText = nullptr,
                         AcDbObjectId dimStyle = AcDbObjectId());

    double rotation() const { return m_rotation; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

protected:
    AcGeVector3d measureDirection() const override;
    friend struct ZhostDimDecls;
    double m_rotation = 0.0;
};

// ---------------------------------------------------------------- old-style polylines

class AcDbVertex : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbVertex)
public:
    AcDbVertex() = default;
    std::wstring dxfTypeName() const override { return L"VERTEX"; }
};

class AcDb2dVertex : public AcDbVertex
{
    ACRX_DECLARE_MEMBERS(AcDb2dVertex)
public:
    enum VertexType
    {
        k2dVertex = 0,
        k2dSplineCtlVertex = 1,
        k2dSplineFitVertex = 2,
        k2dCurveFitVertex = 3,
    };

    AcDb2dVertex() = default;
    explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0.0, double startWidth = 0.0,
                          double endWidth = 0.0, double tangent = 0.0);

    // In the polyline's coordinate system; z is the polyline's elevation.
    AcGePoint3d position() const { return m_position; }
    double bulge() const { return m_bulge; }
    double startWidth() const { return m_startWidth; }
    double endWidth() const { return m_endWidth; }
    double tangent() const { return m_tangent; }
    bool isTangentUsed() const { return (m_flags & 2) != 0; }
    VertexType vertexType() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct ZhostPolyDecls;
    friend class AcDb2dPolyline;
    AcGePoint3d m_position{0, 0, 0};
    double m_bulge = 0.0;
    double m_startWidth = 0.0;
    double m_endWidth = 0.0;
    double m_tangent = 0.0;
    int m_flags = 0;
};

class AcDb3dPolylineVertex : public AcDbVertex
{
    ACRX_DECLARE_MEMBERS(AcDb3dPolylineVertex)
public:
    AcDb3dPolylineVertex() = default;
    explicit AcDb3dPolylineVertex(const AcGePoint3d& position) : m_position(position) {}

    // World coordinates.
    AcGePoint3d position() const { return m_position; }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct ZhostPolyDecls;
    friend class AcDb3dPolyline;
    AcGePoint3d m_position{0, 0, 0};
    int m_flags = 32;
};

// A polyline whose vertices are objects of their own (VERTEX entities
// owned by the polyline, ended by a SEQEND in files). Outside a database
// the polyline holds its vertices itself; they become resident with it.
class AcDb2dPolyline : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDb2dPolyline)
public:
    enum Poly2dType
    {
        k2dSimplePoly = 0,
        k2dFitCurvePoly = 1,
        k2dQuadSplinePoly = 2,
        k2dCubicSplinePoly = 3,
    };

    AcDb2dPolyline() = default;
    // Vertices in the polyline's coordinate system (their z is ignored);
    // bulges, when given, one for each vertex.
    AcDb2dPolyline(Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0.0,
                   bool closed = false, double defStartWidth = 0.0, double defEndWidth = 0.0,
                   const AcGeDoubleArray* bulges = nullptr);
    ~AcDb2dPolyline() override;

    Acad::ErrorStatus setPolyType(Poly2dType type);
    bool isClosed() const override { return (m_flags & 1) != 0; }
    Acad::ErrorStatus makeClosed();
    double defaultStartWidth() const { return m_defStartWidth; }
    double defaultEndWidth() const { return m_defEndWidth; }
    double elevation() const { return m_elevation; }
    Acad::ErrorStatus setElevation(double z);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    bool isLinetypeGenerationOn() const { return (m_flags & 128) != 0; }

    // Adds a vertex at the end: resident (open for write, for the caller
    // to close) when the polyline is, else held by the polyline.
    Acad::ErrorStatus appendVertex(AcDb2dVertex* vertex);
    Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex);
    // The caller deletes the iterator.
    AcDbObjectIterator* vertexIterator() const;
    Acad::ErrorStatus openVertex(AcDb2dVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false) const;
    int zhostNumVertices() const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;

    // The vertices as a light-weight polyline (outside any database).
    AcDbPolyline* zhostAsLightweight() const;
    // For the file reader and writer.
    const std::vector<AcDbObjectId>& zhostVertexIds() const { return m_vertexIds; }
    Acad::ErrorStatus zhostAppendVertexId(AcDbObjectId id);
    DxfGroupList& zhostSeqendGroups() { return m_seqend; }
    const DxfGroupList& zhostSeqendGroups() const { return m_seqend; }

private:
    friend struct ZhostPolyDecls;
    std::vector<const AcDb2dVertex*> vertices() const;
    int m_flags = 0;
    int m_curveType = 0; // group 75
    double m_defStartWidth = 0.0;
    double m_defEndWidth = 0.0;
    double m_elevation = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    std::vector<AcDbObjectId> m_vertexIds;
    std::vector<AcDb2dVertex*> m_pending; // held outside a database
    DxfGroupList m_seqend;
};

class AcDb3dPolyline : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline)
public:
    AcDb3dPolyline() = default;
    AcDb3dPolyline(const AcGePoint3dArray& vertices, bool closed = false);
    ~AcDb3dPolyline() override;

    bool isClosed() const override { return (m_flags & 1) != 0; }
    int zhostNumVertices() const;

    std::wstring dxfTypeName() const override { return L"POLYLINE"; }
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // Lines between the vertices.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus getOffsetCurves(double, AcDbVoidPtrArray&) const override
    {
        return Acad::eNotApplicable;
    }
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;

    const std::vector<AcDbObjectId>& zhostVertexIds() const { return m_vertexIds; }
    Acad::ErrorStatus zhostAppendVertexId(AcDbObjectId id);
    DxfGroupList& zhostSeqendGroups() { return m_seqend; }
    const DxfGroupList& zhostSeqendGroups() const { return m_seqend; }

private:
    friend struct ZhostPolyDecls;
    std::vector<AcGePoint3d> points() const;
    int m_flags = 8;
    std::vector<AcDbObjectId> m_vertexIds;
    std::vector<AcDb3dPolylineVertex*> m_pending;
    DxfGroupList m_seqend;
};

// ---------------------------------------------------------------- reading drawings

namespace zhost
{
// The class a file reader makes for an entity of a DXF type, given its
// groups: an INSERT with rows or columns is a multiple insert, a POLYLINE
// with flag 8 a 3D polyline, a VERTEX the vertex of its owner's kind (of a
// 3D polyline whatever its flags; with no polyline owner, flag 32 makes a 3D
// vertex), a DIMENSION of kind 0 or 1 a rotated or aligned dimension. Null
// for a type no class claims and for polygon meshes and polyface meshes
// (flags 16, 64) and their vertices (flags 64, 128), which the reader keeps
// as it found them.
AcRxClass* entityClassForDxf(const std::wstring& dxfType, const DxfGroupList& groups,
                             AcRxClass* ownerClass = nullptr);
} // namespace zhost
