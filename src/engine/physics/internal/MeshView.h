#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

// A triangle mesh as one test of the simulation library sees it: a concave shape whose
// triangles a subclass hands on (some of the mesh's, in the mesh's own order, or one),
// the rest (bounds, scaling, margin) the mesh's own. Its kind is a concave one the library
// has no path of its own for (its custom concave kind is taken by its distance fields),
// so the library treats it as the plain triangle mesh it stands for. It lives on the
// stack for one test and never takes part in the world.
class MeshView : public btConcaveShape {
public:
    explicit MeshView(const btConcaveShape& mesh) : mesh_(mesh) {
        m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
        m_collisionMargin = mesh.getMargin();
    }

    void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override {
        mesh_.getAabb(pose, aabbMin, aabbMax);
    }
    void setLocalScaling(const btVector3& /*scaling*/) override {}
    const btVector3& getLocalScaling() const override { return mesh_.getLocalScaling(); }
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override {
        mesh_.calculateLocalInertia(mass, inertia);
    }

protected:
    const btConcaveShape& Mesh() const { return mesh_; }

private:
    const btConcaveShape& mesh_;
};

}  // namespace engine
