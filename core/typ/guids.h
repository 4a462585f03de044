// The identifiers of object types, fixed objects, add-ins, filters, creation templates, query kinds
// and effect presets. Their values are written into project files and property texts.
#pragma once

#include <span>
#include <string_view>

#include "core/typ/guid.h"

// All constants are constant-initialised: they hold their values before any code runs.

// Root objects, one type per format generation; a root object's id equals its type, and a new
// project's root is guid_RootObjectId.
extern const typ_GUID guid_RootObjectId1;
extern const typ_GUID guid_RootObjectId2;
extern const typ_GUID guid_RootObjectId3;
extern const typ_GUID guid_RootObjectId4;
extern const typ_GUID guid_RootObjectId5;
extern const typ_GUID guid_RootObjectId;

// What a site without content answers.
extern const typ_GUID guid_NoContent;

// Document and repository object types.
extern const typ_GUID guid_ProjectType;
extern const typ_GUID guid_TabSettingsType;
extern const typ_GUID guid_DocumentType;
extern const typ_GUID guid_LayerType;
extern const typ_GUID guid_PageType;
extern const typ_GUID guid_PlacementType;
extern const typ_GUID guid_ItemType;
extern const typ_GUID guid_GraphicType;
extern const typ_GUID guid_TextType;
extern const typ_GUID guid_PubTextType;
extern const typ_GUID guid_PubFrameType;
extern const typ_GUID guid_IndexType;
extern const typ_GUID guid_RepositoryTextType;
extern const typ_GUID guid_QuoteType;
extern const typ_GUID guid_QuoteKeywordType;
extern const typ_GUID guid_QuoteAuthorType;
extern const typ_GUID guid_GraphicCategoryType;
extern const typ_GUID guid_GraphicKeywordType;
extern const typ_GUID guid_UniverseType;
extern const typ_GUID guid_RasterPlacementType;

// Built-in graphics, fetched from the content repository by id.
extern const typ_GUID guid_FoldLineGraphic;
extern const typ_GUID guid_CutLineGraphic;
extern const typ_GUID guid_CircleGraphic;
extern const typ_GUID guid_RectangleGraphic;
extern const typ_GUID guid_FilledRectangleGraphic;
extern const typ_GUID guid_PlaceholderGraphic;
extern const typ_GUID guid_WideInsetSquareGraphic;
extern const typ_GUID guid_NarrowInsetSquareGraphic;
extern const typ_GUID guid_FrameGraphic;

// Add-in factories, filters and their products.
extern const typ_GUID guid_FilterBroker;
extern const typ_GUID guid_ReservedAddin;
extern const typ_GUID guid_TemplateBroker;
extern const typ_GUID guid_ShellAddin;
extern const typ_GUID guid_ResourceBroker;
extern const typ_GUID guid_QN6Filter;
extern const typ_GUID guid_MemoryFilter;
extern const typ_GUID guid_ExportGif;
extern const typ_GUID guid_ExportHtml;

// Creation templates of new projects.
extern const typ_GUID guid_EmbeddedGraphicsTemplate;
extern const typ_GUID guid_LinkedGraphicsTemplate;
extern const typ_GUID guid_MemoryFileTemplate;

// New-document resources and colour tables.
extern const typ_GUID guid_ResourceFactory;
extern const typ_GUID guid_DocumentObjectResource;
extern const typ_GUID guid_ColorTableResource;
extern const typ_GUID guid_BuiltInPalette;
extern const typ_GUID guid_AlternateColorTable;
extern const typ_GUID guid_UnusedColorTable;

// Document types made by the template factory.
extern const typ_GUID guid_SimpleDocType;
extern const typ_GUID guid_CalendarDocType;
extern const typ_GUID guid_BookletDocType;

// Document traversal queries.
extern const typ_GUID guid_TraversalCanvases;
extern const typ_GUID guid_TraversalFacesByCanvas;
extern const typ_GUID guid_TraversalFacesByTravId;

// Effect factories.
extern const typ_GUID guid_ColorEffectBroker;
extern const typ_GUID guid_ShapeEffectBroker;
extern const typ_GUID guid_TextEffectBroker;

// Colour presets.
extern const typ_GUID guid_ColorPresetPlain;
extern const typ_GUID guid_ColorPresetWhite;
extern const typ_GUID guid_ColorPresetGrayWhiteRange;
extern const typ_GUID guid_ColorPresetGrayMid;
extern const typ_GUID guid_ColorPresetGrayBlack;
extern const typ_GUID guid_ColorPresetBlack;
extern const typ_GUID guid_ColorPresetBlackAndWhite;
extern const typ_GUID guid_ColorPresetPurple;
extern const typ_GUID guid_ColorPresetCyan;
extern const typ_GUID guid_ColorPresetGreen;
extern const typ_GUID guid_ColorPresetYellow;
extern const typ_GUID guid_ColorPresetOrange;
extern const typ_GUID guid_ColorPresetMagenta;
extern const typ_GUID guid_ColorPresetViolet;
extern const typ_GUID guid_ColorPresetBlue;
extern const typ_GUID guid_ColorPresetAqua;
extern const typ_GUID guid_ColorPresetLime;
extern const typ_GUID guid_ColorPresetAmber;
extern const typ_GUID guid_ColorPresetRed;
extern const typ_GUID guid_ColorPresetPrimary;
extern const typ_GUID guid_ColorPresetSpectrum;
extern const typ_GUID guid_ColorPresetMineral;
extern const typ_GUID guid_ColorPresetCitrus;
extern const typ_GUID guid_ColorPresetTropical;
extern const typ_GUID guid_ColorPresetMidday;
extern const typ_GUID guid_ColorPresetSunset;
extern const typ_GUID guid_ColorPresetTwilight;
extern const typ_GUID guid_ColorPresetCool;
extern const typ_GUID guid_ColorPresetWarm;
extern const typ_GUID guid_ColorPresetLemonLime;
extern const typ_GUID guid_ColorPresetGrape;
extern const typ_GUID guid_ColorPresetLand;
extern const typ_GUID guid_ColorPresetSea;
extern const typ_GUID guid_ColorPresetEarth;
extern const typ_GUID guid_ColorPresetRainbow;
extern const typ_GUID guid_ColorPresetRainbowDiscrete;
extern const typ_GUID guid_ColorPresetRainbowBlended;
extern const typ_GUID guid_ColorPresetRainbowRepeating;

// The custom colour fill.
extern const typ_GUID guid_ColorEffect;

// Envelope shapes; Rectangle is no warp.
extern const typ_GUID guid_EnvelopeRectangle;
extern const typ_GUID guid_EnvelopeRightPennant;
extern const typ_GUID guid_EnvelopeLeftPennant;
extern const typ_GUID guid_EnvelopeRightFlag;
extern const typ_GUID guid_EnvelopeLeftFlag;
extern const typ_GUID guid_EnvelopeSlashUp;
extern const typ_GUID guid_EnvelopeSlashDown;
extern const typ_GUID guid_EnvelopeAdvancing;
extern const typ_GUID guid_EnvelopeReceding;
extern const typ_GUID guid_EnvelopeRising;
extern const typ_GUID guid_EnvelopeFalling;
extern const typ_GUID guid_EnvelopeTaperUp;
extern const typ_GUID guid_EnvelopeTaperDown;
extern const typ_GUID guid_EnvelopeTaperLeft;
extern const typ_GUID guid_EnvelopeTaperRight;
extern const typ_GUID guid_EnvelopeConcaveUp;
extern const typ_GUID guid_EnvelopeArchUp;
extern const typ_GUID guid_EnvelopeConvexUp;
extern const typ_GUID guid_EnvelopeConcaveDown;
extern const typ_GUID guid_EnvelopeArchDown;
extern const typ_GUID guid_EnvelopeConvexDown;
extern const typ_GUID guid_EnvelopeDoubleConvex;
extern const typ_GUID guid_EnvelopeDoubleConcave;
extern const typ_GUID guid_EnvelopeRecedingWave;
extern const typ_GUID guid_EnvelopeAdvancingWave;
extern const typ_GUID guid_EnvelopeRibbon;
extern const typ_GUID guid_EnvelopeKinkyRibbon;
extern const typ_GUID guid_EnvelopeEye;
extern const typ_GUID guid_EnvelopeTeardrop;
extern const typ_GUID guid_EnvelopeOverPaisley;
extern const typ_GUID guid_EnvelopeUnderPaisley;
extern const typ_GUID guid_EnvelopeUrn;
extern const typ_GUID guid_EnvelopeVase;

// A further colour effect of the application shell.
extern const typ_GUID guid_ShellColorEffect;

// Text effects; Plain is the default.
extern const typ_GUID guid_TextEffectPlain;
extern const typ_GUID guid_TextEffectOutline;
extern const typ_GUID guid_TextEffectStrata;
extern const typ_GUID guid_TextEffectBalloon;
extern const typ_GUID guid_TextEffectAnchoredShadow;
extern const typ_GUID guid_TextEffectFloatingShadow;
extern const typ_GUID guid_TextEffectLayer;
extern const typ_GUID guid_TextEffectBlock;
extern const typ_GUID guid_TextEffectPerspective;

// Raster effects, stored as text in "rastereffectid".
extern const typ_GUID guid_RasterEffectBrightness;
extern const typ_GUID guid_RasterEffectContrast;
extern const typ_GUID guid_RasterEffectHue;
extern const typ_GUID guid_RasterEffectSaturation;
extern const typ_GUID guid_RasterEffectGammaCorrection;
extern const typ_GUID guid_RasterEffectIntensityDetection;
extern const typ_GUID guid_RasterEffectHistoContrast;
extern const typ_GUID guid_RasterEffectSolarize;
extern const typ_GUID guid_RasterEffectPosterize;
extern const typ_GUID guid_RasterEffectMosaic;

// The all-zero GUID, the neutral universe; not among the table's constants.
extern const typ_GUID guid_Null;

// Further names that callers use for constants above.
inline constexpr const typ_GUID& guid_LineGraphic = guid_FoldLineGraphic;
inline constexpr const typ_GUID& guid_NullGuid = guid_Null;

struct typ_GUIDConstant {
    std::string_view name; // "guid_ProjectType"
    const typ_GUID& value;
};

// The 155 constants in declaration order; 7bed4466-4440-11d2-a9df-00104b369074 and
// daf33345-b6ab-11d2-b40d-00105a272d2a appear twice, under two names.
std::span<const typ_GUIDConstant> typ_GetGUIDConstants();
