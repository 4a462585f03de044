/*
 * Builds the matrix that carries a point from an object's unscaled box to its placed box, reading
 * all it needs from the object's properties. On a point the factors act right to left: centre the
 * unscaled box on the origin, scale, rotate, then move to the placed centre.
 */
#include "document/doc/grouptransform.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <cmath>

namespace {

mat_Matrix2d Translation(double x, double y) {
    mat_Matrix2d m;
    m.SetIdentity();
    m.SetTranslation(x, y);
    return m;
}

// The value starts at 0, which is what a property that isn't found counts as.
float FloatOf(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return static_cast<float>(value);
}

} // namespace

mat_Matrix2d doc_BuildObjectTransform(const prs_ObjectProxy& object) {
    const double x = FloatOf(object, pk_xpos);
    const double y = FloatOf(object, pk_ypos);
    const double ow = FloatOf(object, pk_originalwidth);
    const double oh = FloatOf(object, pk_originalheight);
    std::int32_t width = 0, height = 0;
    // Both must be present: a width without a height is ignored and the unscaled size serves for
    // both sides.
    const bool sized = prs_GetLongByProxy(object, pk_width, width) &&
                       prs_GetLongByProxy(object, pk_height, height);
    const double w = sized ? width : ow;
    const double h = sized ? height : oh;
    float angle = 0.0f;
    prs_GetFloatByProxy(object, pk_rotationangle, angle);
    bool flipX = false, flipY = false;
    prs_GetBoolByProxy(object, pk_fliphorz, flipX);
    prs_GetBoolByProxy(object, pk_vertflip, flipY);

    // An unscaled side of 0 cannot be scaled from; it keeps its content's size.
    double sx = ow != 0.0 ? w / ow : 1.0;
    // A 200 x 100 box placed at 100 x 80 gives 0.5 and 0.8; both become 0.5, so the content
    // measures 100 x 50, centred in the placed box.
    double sy = oh != 0.0 ? h / oh : 1.0;
    if (std::fabs(sy) <= std::fabs(sx))
        sx = std::fabs(sy);
    else
        sy = std::fabs(sx);
    if (flipX)
        sx = -sx;
    if (flipY)
        sy = -sy;

    mat_Matrix2d rotation;
    rotation.SetIdentity();
    rotation.SetRotation(angle);
    mat_Matrix2d scale;
    scale.SetIdentity();
    scale.SetScale(sx, sy);
    return Translation(x, y) * Translation(w / 2, h / 2) * rotation * scale *
           Translation(-ow / 2, -oh / 2);
}
