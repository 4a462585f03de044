// The page walk: a performer walks the objects of a page or canvas from the top down, keeping a
// stack of transforms as it descends, and hands each object to an object renderer; the builder
// says which transforms each kind of object contributes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/prs/persistentobject.h"

class mat_Matrix2d;
class typ_GUID;
class vcw_ObjectRender;
class vcw_prsObjectAdaptor;
struct vcw_RenderState;

// The object types the walk knows, in dispatch order.
enum class vcw_ObjectKind : std::uint8_t {
    Document,
    Page,
    Layer,
    Group,
    Item,
    RasterItem,
    Graphic,
    Text,
    TextFrame
};

// The kind of an object type; none for a type the walk does not know.
std::optional<vcw_ObjectKind> vcw_KindOfType(const typ_GUID& type);

// Dispatches an object by its type to the operation of its kind.
class vcw_ActionPerformer {
public:
    virtual ~vcw_ActionPerformer() = default;

    // 0 for a null object or one of an unknown type (both logged).
    int Perform(prs_PersistentObject* object);
    // Resolves the handle first; one that does not resolve is logged and gives 0.
    int Perform(const prs_ObjectProxy& handle);

protected:
    virtual int Perform(vcw_ObjectKind kind, prs_PersistentObject& object) = 0;
};

// Which transforms each kind adds to the walk's stack: the perform transform around an object's
// own visit, and the transition transform when a parent walks into it.
class vcw_TransformBuilder {
public:
    virtual ~vcw_TransformBuilder() = default;

    virtual bool WantsPerformTransform(vcw_ObjectKind kind) const = 0;
    virtual bool WantsTransitionTransform(vcw_ObjectKind kind) const = 0;
    // Each answers false, leaving out as it is, when the kind contributes nothing.
    virtual bool BuildPerformTransform(vcw_ObjectKind kind, const vcw_prsObjectAdaptor& adaptor,
                                       mat_Matrix2d& out) const = 0;
    virtual bool BuildTransitionTransform(vcw_ObjectKind kind, const vcw_prsObjectAdaptor& adaptor,
                                          mat_Matrix2d& out) const = 0;
};

// The builder of the object renderers. Pages are turned (and mirrored) about their centre only
// when printing; groups fit their children, laid out in their original extent, into their box,
// except in hit testing.
class vcw_RenderTransformBuilder : public vcw_TransformBuilder {
public:
    // Both belong to the renderer that owns the builder.
    vcw_RenderTransformBuilder(const int& mode, const vcw_RenderState& state)
        : m_mode(&mode), m_state(&state) {}

    bool WantsPerformTransform(vcw_ObjectKind kind) const override;
    bool WantsTransitionTransform(vcw_ObjectKind kind) const override;
    bool BuildPerformTransform(vcw_ObjectKind kind, const vcw_prsObjectAdaptor& adaptor,
                               mat_Matrix2d& out) const override;
    bool BuildTransitionTransform(vcw_ObjectKind kind, const vcw_prsObjectAdaptor& adaptor,
                                  mat_Matrix2d& out) const override;

private:
    bool BuildPageTransform(const vcw_prsObjectAdaptor& adaptor, mat_Matrix2d& out) const;
    bool BuildGroupTransform(const vcw_prsObjectAdaptor& adaptor, mat_Matrix2d& out) const;

    const int* m_mode;              // the renderer's render mode
    const vcw_RenderState* m_state; // the renderer's state, for its mirror flag
};

// Drives one object renderer over a tree. Made on the stack for one paint, print or hit test.
// A failure while one object is drawn is logged and the walk goes on with its next sibling.
class vcw_RenderPerformer : public vcw_ActionPerformer {
public:
    vcw_RenderPerformer() = default;
    ~vcw_RenderPerformer() override;
    vcw_RenderPerformer(const vcw_RenderPerformer&) = delete;
    vcw_RenderPerformer& operator=(const vcw_RenderPerformer&) = delete;

    // Walks the root with its own perform transform but not its position, then unbinds.
    void Render(const prs_ObjectProxy& root, vcw_ObjectRender& renderer);
    // Walks one object as its parent would (its position, then its visit), then unbinds.
    void RenderChild(const prs_ObjectProxy& object, vcw_ObjectRender& renderer);
    // Walks into a child: its transition transform, then its visit. Renderers call it for each
    // child they want drawn.
    int PerformTransition(prs_PersistentObject* object);
    int PerformTransition(const prs_ObjectProxy& handle);

protected:
    int Perform(vcw_ObjectKind kind, prs_PersistentObject& object) override;

private:
    int Transition(vcw_ObjectKind kind, prs_PersistentObject& object);
    int Enter(vcw_ObjectKind kind, vcw_prsObjectAdaptor& adaptor);
    void Bind(vcw_ObjectRender& renderer);
    void Unbind();

    vcw_RenderState* m_state = nullptr;              // the bound renderer's, while bound
    const vcw_TransformBuilder* m_builder = nullptr; // the bound renderer's, while bound
    vcw_ObjectRender* m_renderer = nullptr;          // not owned; bound for one Render
};
