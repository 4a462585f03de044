// The transform that a group (or any placed object) gives its contents: from the object's
// unscaled box to its placed box on the page.
#pragma once

#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"

// T(xpos, ypos) · T(w/2, h/2) · R(rotationangle) · S(sx, sy) · T(-ow/2, -oh/2), where (w, h) are
// "width" and "height" when the object holds both, else "originalwidth" and "originalheight",
// and (ow, oh) are "originalwidth" and "originalheight". sx = w/ow and sy = h/oh are made
// uniform: the factor of larger magnitude takes the smaller one's magnitude (on a tie the
// vertical's); then they are negated for "fliphorz" and "vertflip". A zero unscaled side gives
// the factor 1. The matrix carries the rotation and the two factors.
mat_Matrix2d doc_BuildObjectTransform(const prs_ObjectProxy& object);
