#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

// The simulation library's sequential impulse solver, doing the same work in less time.
//   - Contact and friction rows are visited interleaved: the first row of every contact in
//     turn, then the second, and so on (the library visits each contact's rows one after
//     another, each waiting for the last). Solving in another order is as good; this one
//     lets the processor work on several rows at once.
//   - The innermost work, one constraint row (a contact, a friction direction, a push out
//     of a penetration) solved against its two bodies, is the library's plain scalar code
//     in this build; the rows here compute the same float operations in the same order,
//     with the row's four dot products and the bodies' velocity changes four lanes at a
//     time and the impulse limits without branches.
//   - A solver pass calls those rows directly rather than through the library's function
//     pointers (for the configuration this world uses; any other takes the library's
//     own pass).
//   - The passes pushing penetrating bodies apart visit only the contacts that penetrate
//     deeply enough to need it (the others' rows do nothing).
// In the same order, every result is bit for bit what the library's own rows and passes
// give (UseLibraryPasses switches to those, for checking).
class ContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    ContactSolver();

    // For checking: the library's own rows and passes instead (off by default).
    void UseLibraryPasses(bool library);

    // The rows, each returning the change of its impulse over its effective mass (the
    // solver's residual), as the library's do: a row held within both its limits, one held
    // only at or above its lower limit (a contact), and a contact's push out of a deep
    // penetration.
    static btScalar SolveClamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);
    static btScalar SolveLowerLimit(btSolverBody& a, btSolverBody& b,
                                    const btSolverConstraint& row);
    static btScalar SolvePushOut(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    void solveGroupCacheFriendlySplitImpulseIterations(
        btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
        int numManifolds, btTypedConstraint** constraints, int numConstraints,
        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    void UseOwnRows();
    void Interleave(const btConstraintArray& rows, btAlignedObjectArray<int>& order);

    bool library_ = false;
    btAlignedObjectArray<int> penetrating_;  // reused: contact rows that push out
    btAlignedObjectArray<int> runs_;         // reused: where each run of rows begins
};

}  // namespace engine
