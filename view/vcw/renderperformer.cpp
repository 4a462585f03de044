// The page walk's dispatch, its transforms and the render performer.
#include "view/vcw/renderperformer.h"

#include "view/vcw/objectadaptor.h"
#include "view/vcw/objectrender.h"
#include "view/vcw/renderstate.h"

#include "core/dia/logger.h"
#include "core/typ/guids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

namespace {

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

mat_Matrix2d Translation(double x, double y) {
    mat_Matrix2d m;
    m.SetTranslation(x, y);
    return m;
}

mat_Matrix2d Rotation(double angle) {
    mat_Matrix2d m;
    m.SetRotation(angle);
    return m;
}

mat_Matrix2d Scale(double sx, double sy) {
    mat_Matrix2d m;
    m.SetScale(sx, sy);
    return m;
}

// Pops what a step pushed on the walk's stack, also when the step throws.
class PushedTransform {
public:
    // Keeps a reference to the stack, which must outlive this object. Scoped instances end in
    // reverse order of creation, so each Pop removes its own matrix; copying is deleted because a
    // copy would pop a second time.
    PushedTransform(mat_TransformStack& stack, const mat_Matrix2d& matrix) : m_stack(stack) {
        m_stack.Push(matrix);
    }
    ~PushedTransform() { m_stack.Pop(); }
    PushedTransform(const PushedTransform&) = delete;
    PushedTransform& operator=(const PushedTransform&) = delete;

private:
    mat_TransformStack& m_stack;
};

} // namespace

// Finds the type's place in the list and casts that index to the kind, so the list must keep the
// order of the enum's values: guid_PlacementType at index 3 becomes the kind with value 3.
// Inserting or moving an entry on one side alone would send objects to the wrong drawing code.
std::optional<vcw_ObjectKind> vcw_KindOfType(const typ_GUID& type) {
    const std::array<const typ_GUID*, 9> types = {
        &guid_DocumentType,  &guid_PageType, &guid_LayerType,
        &guid_PlacementType, &guid_ItemType, &guid_RasterPlacementType,
        &guid_GraphicType,   &guid_TextType, &guid_PubFrameType};
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (*types[i] == type)
            return static_cast<vcw_ObjectKind>(i);
    }
    return std::nullopt;
}

// ---- vcw_ActionPerformer ----

int vcw_ActionPerformer::Perform(prs_PersistentObject* object) {
    // Turns an object into its kind and passes both to the two-argument Perform, which the render
    // performer implements. A null object or an unlisted type is logged and gives 0.
    if (!object) {
        Log("vcw_ActionPerformer::Perform - pObject is NULL");
        return 0;
    }
    const auto kind = vcw_KindOfType(object->GetTypeID());
    if (!kind) {
        Log("vcw_ActionPerformer::Perform - prs_PersistentObject type not found");
        return 0;
    }
    return Perform(*kind, *object);
}

// Only the fetch is inside the try, so an exception thrown while drawing passes on to the caller.
// The shared pointer keeps the object alive until the walk below it has returned.
int vcw_ActionPerformer::Perform(const prs_ObjectProxy& handle) {
    std::shared_ptr<prs_PersistentObject> object;
    try {
        object = handle.GetObject();
    } catch (const std::exception&) {
        Log("vcw_ActionPerformer::Perform - Failed to get prs_PersistentObject*");
        return 0;
    }
    return Perform(object.get());
}

// ---- vcw_RenderTransformBuilder ----

bool vcw_RenderTransformBuilder::WantsPerformTransform(vcw_ObjectKind kind) const {
    // Enter asks this before it builds anything, so a kind added to BuildPerformTransform has to
    // be added here as well.
    return kind == vcw_ObjectKind::Page || kind == vcw_ObjectKind::Group;
}

bool vcw_RenderTransformBuilder::WantsTransitionTransform(vcw_ObjectKind kind) const {
    // Kinds that fall to the default are entered with the parent's transform unchanged.
    switch (kind) {
    case vcw_ObjectKind::Document:
    case vcw_ObjectKind::Page:
    case vcw_ObjectKind::Group:
    case vcw_ObjectKind::Item:
    case vcw_ObjectKind::RasterItem:
        return true;
    default:
        return false;
    }
}

// On false, out is left as it was and the caller must push nothing.
bool vcw_RenderTransformBuilder::BuildPerformTransform(vcw_ObjectKind kind,
                                                       const vcw_prsObjectAdaptor& adaptor,
                                                       mat_Matrix2d& out) const {
    if (kind == vcw_ObjectKind::Page)
        return BuildPageTransform(adaptor, out);
    if (kind == vcw_ObjectKind::Group)
        return BuildGroupTransform(adaptor, out);
    return false;
}

bool vcw_RenderTransformBuilder::BuildTransitionTransform(vcw_ObjectKind kind,
                                                          const vcw_prsObjectAdaptor& adaptor,
                                                          mat_Matrix2d& out) const {
    if (!WantsTransitionTransform(kind))
        return false;
    Point2<float> position{};
    adaptor.GetPosition(position);
    out = Translation(position.x, position.y);
    return true;
}

bool vcw_RenderTransformBuilder::BuildPageTransform(const vcw_prsObjectAdaptor& adaptor,
                                                    mat_Matrix2d& out) const {
    // The mode is read on each call. Modes 0 and 1 give a page transform; in mode 2, for instance,
    // a page gets none while a group still does.
    if (*m_mode != 0 && *m_mode != 1)
        return false;
    Point2<float> size{};
    adaptor.GetSize(size);
    mat_Matrix2d m = Translation(size.x / 2.0, size.y / 2.0);
    m.SetRotation(adaptor.GetRotation());
    if (m_state->mirrored)
        m *= Scale(-1.0, 1.0);
    // Stands last so that points are taken relative to the page's centre before x is negated: on a
    // page 600 wide, x = 100 becomes -200 and, when mirrored, 200.
    m *= Translation(-size.x / 2.0, -size.y / 2.0);
    out = m;
    return true;
}

bool vcw_RenderTransformBuilder::BuildGroupTransform(const vcw_prsObjectAdaptor& adaptor,
                                                     mat_Matrix2d& out) const {
    if (*m_mode == 3)
        return false;
    Point2<float> size{};
    Point2<float> original{};
    adaptor.GetSize(size);
    adaptor.GetOriginalSize(original);
    // A group without an original extent has nothing to fit its children from.
    if (original.x == 0.0f || original.y == 0.0f)
        return false;
    // The smaller ratio keeps the proportions and makes the children fit: an original of 200 x 100
    // in a size of 100 x 80 gives min(0.5, 0.8) = 0.5. A negative size loses its sign here, so
    // mirroring comes from the flip flags alone.
    const double m = std::min(std::fabs(size.x / original.x), std::fabs(size.y / original.y));
    const double sx = adaptor.IsFlippedHorizontally() ? -m : m;
    const double sy = adaptor.IsFlippedVertically() ? -m : m;
    // Read from right to left: centre the original on the origin, scale and flip, rotate, then
    // move to the centre of the present size. In the example above, unrotated and unflipped, the
    // corner (0, 0) goes to (-100, -50), (-50, -25) and (0, 15), leaving 15 free above and below.
    out = Translation(size.x / 2.0, size.y / 2.0) * Rotation(adaptor.GetRotation()) *
          Scale(sx, sy) * Translation(-original.x / 2.0, -original.y / 2.0);
    return true;
}

// ---- vcw_RenderPerformer ----

vcw_RenderPerformer::~vcw_RenderPerformer() {
    // Keeps a renderer that is still bound from holding a pointer to a destroyed performer; that
    // renderer must still exist at this point.
    Unbind();
}

// Borrows the renderer, its state and its builder, and gives the renderer a pointer back to this
// performer. Unbind must come before the renderer goes away.
void vcw_RenderPerformer::Bind(vcw_ObjectRender& renderer) {
    m_renderer = &renderer;
    m_state = &renderer.GetRenderState();
    m_builder = &renderer.GetTransformBuilder();
    renderer.SetPerformer(this);
}

void vcw_RenderPerformer::Unbind() {
    if (m_renderer)
        m_renderer->SetPerformer(nullptr);
    m_renderer = nullptr;
    m_state = nullptr;
    m_builder = nullptr;
}

// Enters the root through Perform, not PerformTransition, so the root's own position is not
// applied and it is drawn from its own origin. The guard unbinds on every way out, including
// exceptions the catch does not take.
void vcw_RenderPerformer::Render(const prs_ObjectProxy& root, vcw_ObjectRender& renderer) {
    Bind(renderer);
    struct Unbinder {
        vcw_RenderPerformer& performer;
        ~Unbinder() { performer.Unbind(); }
    } unbind{*this};
    try {
        vcw_ActionPerformer::Perform(root);
    } catch (const std::exception& e) {
        Log(std::string("vcw_RenderPerformer::Render - drawing failed: ") + e.what());
    }
}

// Unlike Render, this applies the object's own position. It must not be called on a performer
// whose Render is still running: the guard unbinds on return, and Enter would then give 0 for the
// rest of the outer walk.
void vcw_RenderPerformer::RenderChild(const prs_ObjectProxy& object, vcw_ObjectRender& renderer) {
    Bind(renderer);
    struct Unbinder {
        vcw_RenderPerformer& performer;
        ~Unbinder() { performer.Unbind(); }
    } unbind{*this};
    PerformTransition(object); // catches what the object's drawing throws
}

int vcw_RenderPerformer::Perform(vcw_ObjectKind kind, prs_PersistentObject& object) {
    vcw_prsObjectAdaptor adaptor(object);
    return Enter(kind, adaptor);
}

// The step from a parent to a child: it adds the child's position, and a null object, an unlisted
// type or a failed drawing counts as 0.
int vcw_RenderPerformer::PerformTransition(prs_PersistentObject* object) {
    if (!object) {
        Log("vcw_RenderPerformer::PerformTransition - pObject is NULL");
        return 0;
    }
    const auto kind = vcw_KindOfType(object->GetTypeID());
    if (!kind) {
        Log("vcw_RenderPerformer::PerformTransition - prs_PersistentObject type not found");
        return 0;
    }
    // One object that fails to draw must not take its siblings or the rest of the page with it.
    try {
        // Unwinding pops the transforms pushed for the failed object before the handler runs, so
        // the next sibling starts from the same stack.
        return Transition(*kind, *object);
    } catch (const std::exception& e) {
        Log(std::string("vcw_RenderPerformer::PerformTransition - drawing an object failed: ") +
            e.what());
        return 0;
    }
}

int vcw_RenderPerformer::PerformTransition(const prs_ObjectProxy& handle) {
    std::shared_ptr<prs_PersistentObject> object;
    try {
        object = handle.GetObject();
    } catch (const std::exception&) {
        Log("vcw_RenderPerformer::PerformTransition - Failed to get prs_PersistentObject*");
        return 0;
    }
    return PerformTransition(object.get());
}

// Pushes the position first and leaves the page or group transform to Enter, so a group has two
// matrices on the stack while it is visited. Both steps share one adaptor.
int vcw_RenderPerformer::Transition(vcw_ObjectKind kind, prs_PersistentObject& object) {
    vcw_prsObjectAdaptor adaptor(object);
    if (m_builder && m_state && m_builder->WantsTransitionTransform(kind)) {
        mat_Matrix2d matrix;
        if (m_builder->BuildTransitionTransform(kind, adaptor, matrix)) {
            const PushedTransform pushed(m_state->transforms, matrix);
            // The result is computed before the guard is destroyed, so the position stays in force
            // for the object and everything drawn below it.
            return Enter(kind, adaptor);
        }
    }
    return Enter(kind, adaptor);
}

int vcw_RenderPerformer::Enter(vcw_ObjectKind kind, vcw_prsObjectAdaptor& adaptor) {
    // No renderer is bound outside Render and RenderChild, so a direct call draws nothing.
    if (!m_renderer)
        return 0;
    if (m_builder && m_state && m_builder->WantsPerformTransform(kind)) {
        mat_Matrix2d matrix;
        if (m_builder->BuildPerformTransform(kind, adaptor, matrix)) {
            const PushedTransform pushed(m_state->transforms, matrix);
            return m_renderer->Visit(kind, adaptor);
        }
    }
    // Also reached when the builder declines, as for a group in mode 3 or one with a zero original
    // extent; the object is then visited without a transform of its own.
    return m_renderer->Visit(kind, adaptor);
}
