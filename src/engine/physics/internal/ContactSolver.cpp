#include "engine/physics/internal/ContactSolver.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// What the two bodies' current velocity changes say about a row: the projections
// n1 . linearA + r1 . angularA and n2 . linearB + r2 . angularB, each dot product summed
// as (x0 y0 + x1 y1) + x2 y2.
struct Projections {
    btScalar a;
    btScalar b;
};

#if defined(__SSE2__)

[[gnu::always_inline]] inline __m128 Load(const btVector3& v) {
    return _mm_loadu_ps(static_cast<const btScalar*>(v));
}

[[gnu::always_inline]] inline void Store(btVector3& v, __m128 x) {
    _mm_storeu_ps(static_cast<btScalar*>(v), x);
}

// The four dot products of a row at once: lane i of the result is lanes 0 + 1 + 2 of the
// i-th product, added in that order.
[[gnu::always_inline]] inline Projections Project(const btSolverConstraint& row,
                                                  const btVector3& linearA,
                                                  const btVector3& angularA,
                                                  const btVector3& linearB,
                                                  const btVector3& angularB) {
    const __m128 p = _mm_mul_ps(Load(row.m_contactNormal1), Load(linearA));
    const __m128 q = _mm_mul_ps(Load(row.m_relpos1CrossNormal), Load(angularA));
    const __m128 r = _mm_mul_ps(Load(row.m_contactNormal2), Load(linearB));
    const __m128 s = _mm_mul_ps(Load(row.m_relpos2CrossNormal), Load(angularB));
    const __m128 pq01 = _mm_unpacklo_ps(p, q);   // p0 q0 p1 q1
    const __m128 rs01 = _mm_unpacklo_ps(r, s);   // r0 s0 r1 s1
    const __m128 pq23 = _mm_unpackhi_ps(p, q);   // p2 q2 p3 q3
    const __m128 rs23 = _mm_unpackhi_ps(r, s);   // r2 s2 r3 s3
    const __m128 x = _mm_movelh_ps(pq01, rs01);  // p0 q0 r0 s0
    const __m128 y = _mm_movehl_ps(rs01, pq01);  // p1 q1 r1 s1
    const __m128 z = _mm_movelh_ps(pq23, rs23);  // p2 q2 r2 s2
    const __m128 dots = _mm_add_ps(_mm_add_ps(x, y), z);
    // (p + q, q + p, r + s, s + r)
    const __m128 sums = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    return {_mm_cvtss_f32(sums), _mm_cvtss_f32(_mm_movehl_ps(sums, sums))};
}

// linear += ((normal * inverse mass) * impulse) * linear factor;
// angular += angular component * (impulse * angular factor): the library's order of
// operations, lane by lane, with the unused fourth lane left as it is.
[[gnu::always_inline]] inline void Apply(btSolverBody& body, btVector3& linear, btVector3& angular,
                                         const btVector3& normal, const btVector3& angularComponent,
                                         btScalar impulse) {
    if (body.m_originalBody == nullptr) return;
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 magnitude = _mm_set1_ps(impulse);
    const __m128 push =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), magnitude),
                   Load(body.m_linearFactor));
    const __m128 turn =
        _mm_mul_ps(Load(angularComponent), _mm_mul_ps(magnitude, Load(body.m_angularFactor)));
    Store(linear, _mm_add_ps(Load(linear), _mm_and_ps(push, xyz)));
    Store(angular, _mm_add_ps(Load(angular), _mm_and_ps(turn, xyz)));
}

// `mask` ? a : b, for scalars held in lane 0.
[[gnu::always_inline]] inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The new accumulated impulse and the step to it, held at or above `lower` and, when
// `upper` is given, at or below it (the lower limit wins when both are broken).
[[gnu::always_inline]] inline void Clamp(btScalar applied, btScalar& delta, btScalar lower,
                                         const btScalar* upper, btScalar& appliedOut) {
    const __m128 old = _mm_set_ss(applied);
    const __m128 step = _mm_set_ss(delta);
    const __m128 sum = _mm_add_ss(old, step);
    const __m128 low = _mm_set_ss(lower);
    const __m128 below = _mm_cmplt_ss(sum, low);
    __m128 newStep = Select(below, _mm_sub_ss(low, old), step);
    __m128 newApplied = Select(below, low, sum);
    if (upper != nullptr) {
        const __m128 high = _mm_set_ss(*upper);
        const __m128 above = _mm_andnot_ps(below, _mm_cmpgt_ss(sum, high));
        newStep = Select(above, _mm_sub_ss(high, old), newStep);
        newApplied = Select(above, high, newApplied);
    }
    delta = _mm_cvtss_f32(newStep);
    appliedOut = _mm_cvtss_f32(newApplied);
}

#else

[[gnu::always_inline]] inline Projections Project(const btSolverConstraint& row,
                                                  const btVector3& linearA,
                                                  const btVector3& angularA,
                                                  const btVector3& linearB,
                                                  const btVector3& angularB) {
    return {row.m_contactNormal1.dot(linearA) + row.m_relpos1CrossNormal.dot(angularA),
            row.m_contactNormal2.dot(linearB) + row.m_relpos2CrossNormal.dot(angularB)};
}

[[gnu::always_inline]] inline void Apply(btSolverBody& body, btVector3& linear, btVector3& angular,
                                         const btVector3& normal, const btVector3& angularComponent,
                                         btScalar impulse) {
    if (body.m_originalBody == nullptr) return;
    linear += normal * body.m_invMass * impulse * body.m_linearFactor;
    angular += angularComponent * (impulse * body.m_angularFactor);
}

[[gnu::always_inline]] inline void Clamp(btScalar applied, btScalar& delta, btScalar lower,
                                         const btScalar* upper, btScalar& appliedOut) {
    const btScalar sum = applied + delta;
    if (sum < lower) {
        delta = lower - applied;
        appliedOut = lower;
    } else if (upper != nullptr && sum > *upper) {
        delta = *upper - applied;
        appliedOut = *upper;
    } else {
        appliedOut = sum;
    }
}

#endif

// The residual the solver keeps: the impulse step over the row's effective mass, in
// double precision as the library computes it.
[[gnu::always_inline]] inline btScalar Residual(btScalar delta, const btSolverConstraint& row) {
    return static_cast<btScalar>(delta * (1.0 / row.m_jacDiagABInv));
}

// One velocity row: its impulse brought to what makes the bodies' relative velocity
// along it what the row asks, within its limits.
[[gnu::always_inline]] inline btScalar SolveVelocityRow(btSolverBody& a, btSolverBody& b,
                                                        const btSolverConstraint& row,
                                                        const btScalar* upper) {
    const Projections now = Project(row, a.m_deltaLinearVelocity, a.m_deltaAngularVelocity,
                                    b.m_deltaLinearVelocity, b.m_deltaAngularVelocity);
    btScalar delta = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
    delta -= now.a * row.m_jacDiagABInv;
    delta -= now.b * row.m_jacDiagABInv;
    Clamp(row.m_appliedImpulse, delta, row.m_lowerLimit, upper, row.m_appliedImpulse);
    Apply(a, a.m_deltaLinearVelocity, a.m_deltaAngularVelocity, row.m_contactNormal1,
          row.m_angularComponentA, delta);
    Apply(b, b.m_deltaLinearVelocity, b.m_deltaAngularVelocity, row.m_contactNormal2,
          row.m_angularComponentB, delta);
    return Residual(delta, row);
}

// A row pushing two bodies out of a deep penetration, on their push and turn velocities.
[[gnu::always_inline]] inline btScalar SolvePushRow(btSolverBody& a, btSolverBody& b,
                                                    const btSolverConstraint& row) {
    btScalar delta = 0.0f;
    if (row.m_rhsPenetration != 0.0f) {
        const Projections now =
            Project(row, a.m_pushVelocity, a.m_turnVelocity, b.m_pushVelocity, b.m_turnVelocity);
        delta = row.m_rhsPenetration - row.m_appliedPushImpulse * row.m_cfm;
        delta -= now.a * row.m_jacDiagABInv;
        delta -= now.b * row.m_jacDiagABInv;
        Clamp(row.m_appliedPushImpulse, delta, row.m_lowerLimit, nullptr, row.m_appliedPushImpulse);
        Apply(a, a.m_pushVelocity, a.m_turnVelocity, row.m_contactNormal1, row.m_angularComponentA,
              delta);
        Apply(b, b.m_pushVelocity, b.m_turnVelocity, row.m_contactNormal2, row.m_angularComponentB,
              delta);
    }
    return Residual(delta, row);
}

// The solver's running residual: the largest square of a row's residual.
[[gnu::always_inline]] inline void Keep(btScalar& largest, btScalar residual) {
    largest = btMax(largest, residual * residual);
}

}  // namespace

btScalar ContactSolver::SolveClamped(btSolverBody& a, btSolverBody& b,
                                     const btSolverConstraint& row) {
    return SolveVelocityRow(a, b, row, &row.m_upperLimit);
}

btScalar ContactSolver::SolveLowerLimit(btSolverBody& a, btSolverBody& b,
                                        const btSolverConstraint& row) {
    return SolveVelocityRow(a, b, row, nullptr);
}

btScalar ContactSolver::SolvePushOut(btSolverBody& a, btSolverBody& b,
                                     const btSolverConstraint& row) {
    return SolvePushRow(a, b, row);
}

ContactSolver::ContactSolver() {
    UseOwnRows();
}

void ContactSolver::UseLibraryPasses(bool library) {
    library_ = library;
    if (library_) {
        setupSolverFunctions(false);
    } else {
        UseOwnRows();
    }
}

btScalar ContactSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The library picks its own rows again whenever the solver mode changes.
    if (!library_) UseOwnRows();
    // (A mode solving each contact's friction with it keeps the library's order.)
    if ((info.m_solverMode & SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS) == 0) {
        Interleave(m_tmpSolverContactConstraintPool, m_orderTmpConstraintPool);
        Interleave(m_tmpSolverContactFrictionConstraintPool, m_orderFrictionConstraintPool);
    }
    return result;
}

// The library lays out a contact's rows one after another, so each row waits for the one
// before (they change the same two bodies). In turn the first row of every run of rows
// between the same two bodies, then the second, and so on: neighbouring rows mostly
// touch other bodies, and the processor works on several at once.
void ContactSolver::Interleave(const btConstraintArray& rows, btAlignedObjectArray<int>& order) {
    runs_.resize(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].m_solverBodyIdA != rows[i - 1].m_solverBodyIdA ||
            rows[i].m_solverBodyIdB != rows[i - 1].m_solverBodyIdB) {
            runs_.push_back(i);
        }
    }
    runs_.push_back(rows.size());
    int written = 0;
    for (int k = 0; written < rows.size(); ++k) {
        for (int r = 0; r + 1 < runs_.size(); ++r) {
            if (runs_[r] + k < runs_[r + 1]) order[written++] = runs_[r] + k;
        }
    }
}

void ContactSolver::UseOwnRows() {
    m_resolveSingleConstraintRowGeneric = &SolveClamped;
    m_resolveSingleConstraintRowLowerLimit = &SolveLowerLimit;
    m_resolveSplitPenetrationImpulse = &SolvePushOut;
}

// The library's pass in its order (joints, then contacts, then friction held within the
// friction cone of its contact's impulse, then rolling friction), for solver modes that
// neither shuffle the rows nor interleave contacts and friction.
btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                             int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints,
                                             int numConstraints, const btContactSolverInfo& info,
                                             btIDebugDraw* debugDrawer) {
    if (library_ ||
        (info.m_solverMode &
         (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) != 0) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
            info, debugDrawer);
    }
    btScalar residual = 0.0f;
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        const btSolverConstraint& row =
            m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < row.m_overrideNumSolverIterations) {
            Keep(residual, SolveVelocityRow(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                            m_tmpSolverBodyPool[row.m_solverBodyIdB], row,
                                            &row.m_upperLimit));
        }
    }
    if (iteration >= info.m_numIterations) return residual;

    for (int j = 0; j < numConstraints; ++j) {
        if (!constraints[j]->isEnabled()) continue;
        const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
        constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b],
                                                info.m_timeStep);
    }
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        const btSolverConstraint& row =
            m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        Keep(residual, SolveVelocityRow(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                        m_tmpSolverBodyPool[row.m_solverBodyIdB], row, nullptr));
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& row =
            m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar normal =
            m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (!(normal > 0.0f)) continue;
        row.m_lowerLimit = -(row.m_friction * normal);
        row.m_upperLimit = row.m_friction * normal;
        Keep(residual,
             SolveVelocityRow(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row, &row.m_upperLimit));
    }
    for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar normal =
            m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (!(normal > 0.0f)) continue;
        btScalar magnitude = row.m_friction * normal;
        if (magnitude > row.m_friction) magnitude = row.m_friction;
        row.m_lowerLimit = -magnitude;
        row.m_upperLimit = magnitude;
        Keep(residual,
             SolveVelocityRow(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row, &row.m_upperLimit));
    }
    return residual;
}

// The library's push-out passes over only the contacts that push out: a contact whose row
// has no penetration to resolve changes nothing and adds nothing to the residual. (Should
// such a row have no effective mass, its residual would not be a number, and the library's
// own passes run.)
void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    if (library_) {
        btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
            debugDrawer);
        return;
    }
    if (!info.m_splitImpulse) return;
    penetrating_.resize(0);
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        const int index = m_orderTmpConstraintPool[j];
        const btSolverConstraint& row = m_tmpSolverContactConstraintPool[index];
        if (row.m_rhsPenetration != 0.0f) {
            penetrating_.push_back(index);
        } else if (!(row.m_jacDiagABInv != 0.0f)) {
            btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
                bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
                debugDrawer);
            return;
        }
    }
    for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
        btScalar residual = 0.0f;
        for (int j = 0; j < penetrating_.size(); ++j) {
            const btSolverConstraint& row = m_tmpSolverContactConstraintPool[penetrating_[j]];
            Keep(residual, SolvePushRow(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                        m_tmpSolverBodyPool[row.m_solverBodyIdB], row));
        }
        if (residual <= info.m_leastSquaresResidualThreshold ||
            iteration >= info.m_numIterations - 1) {
            break;
        }
    }
}

}  // namespace engine
