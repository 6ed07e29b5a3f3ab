// Random compositions checked against Eigen, whose geometry module is an independent
// implementation of the same maps.
#include "geometry/affine_transform_test_util.h"

#include <gtest/gtest.h>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <random>

namespace KIV::affine_test {
namespace {

using Eigen::Affine3d;
using Eigen::Vector3d;

// The same random maps, built into our transform and into Eigen's, the new map on the left.
class Composer {
public:
  // The generator is held by reference, so it must outlive the composer, and the maps and the test
  // points come from one sequence.
  explicit Composer(std::mt19937_64& random) : m_random(random) {}

  // Applies one random map to both sides. The ASSERT macros return from this function only, before
  // Eigen's side is updated, so after a failure the two no longer match and the caller must stop.
  void step(AffineTransform& ours, Affine3d& eigen) {
    const Vector3d v = vector(-10, 10);
    const Vector3d p = vector(-5, 5);
    const Vector3d axis = vector(-1, 1) + Vector3d(0, 0, 0.1);
    const double angle = uniform(-4, 4);
    switch (std::uniform_int_distribution<int>(0, 9)(m_random)) {
      case 0:
        ASSERT_TRUE(ours.translate(v.data()));
        eigen = Eigen::Translation3d(v) * eigen;
        break;
      case 1: {
        const Vector3d s = factors();
        ASSERT_TRUE(ours.scale(s.data()));
        eigen = Eigen::Scaling(s) * eigen;
        break;
      }
      case 2: {
        const Vector3d s = factors();
        ASSERT_TRUE(ours.scale(s.data(), p.data()));
        eigen = aboutPoint(p, Affine3d(Eigen::Scaling(s))) * eigen;
        break;
      }
      case 3:
        ASSERT_TRUE(ours.rotate(axis.data(), angle));
        // Eigen expects a unit axis here, while our transform gets the axis at its random length
        // and has to normalise it itself.
        eigen = Eigen::AngleAxisd(angle, axis.normalized()) * eigen;
        break;
      case 4:
        ASSERT_TRUE(ours.rotate(axis.data(), angle, p.data()));
        eigen = aboutPoint(p, Affine3d(Eigen::AngleAxisd(angle, axis.normalized()))) * eigen;
        break;
      case 5:
        ASSERT_TRUE(ours.reflect(axis.data()));
        eigen = mirror(axis) * eigen;
        break;
      case 6:
        ASSERT_TRUE(ours.reflect(axis.data(), p.data()));
        eigen = aboutPoint(p, mirror(axis)) * eigen;
        break;
      case 7: {
        // The second point is p + axis, so the line has the direction of axis, and the angle for
        // Eigen is worked out separately by turn.
        Vector3d p1 = p, p2 = p + axis, a = vector(-5, 5), b = vector(-5, 5);
        ASSERT_TRUE(ours.rotateAboutAxis(p1.data(), p2.data(), a.data(), b.data()));
        eigen = aboutPoint(p1, Affine3d(Eigen::AngleAxisd(turn(axis.normalized(), a - p1, b - p1),
                                                          axis.normalized()))) *
                eigen;
        break;
      }
      case 8:
        ASSERT_TRUE(ours.invert());
        eigen = eigen.inverse();
        break;
      case 9: {
        const int n = std::uniform_int_distribution<int>(-3, 3)(m_random);
        ASSERT_TRUE(ours.power(n));
        // The base is fixed before the loop. For n = -2 it is the inverse and the result is base *
        // base; for n = 0 the loop does not run and the identity remains.
        const Affine3d base = n < 0 ? eigen.inverse() : eigen;
        Affine3d result = Affine3d::Identity();
        for (int k = 0; k < std::abs(n); ++k) result = base * result;
        eigen = result;
        break;
      }
    }
  }

  Vector3d vector(double low, double high) {
    // Braces evaluate from left to right, so x, y and z are drawn in that order; with function
    // arguments the order would be open.
    return {uniform(low, high), uniform(low, high), uniform(low, high)};
  }

private:
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(m_random);
  }

  // Factors of either sign, away from zero so the compositions stay well conditioned.
  Vector3d factors() {
    Vector3d s = vector(0.5, 2);
    for (int k = 0; k < 3; ++k) {
      if (uniform(0, 1) < 0.3) s[k] = -s[k];
    }
    return s;
  }

  static Affine3d aboutPoint(const Vector3d& p, const Affine3d& map) {
    // Read from the right: p moves to the origin, the map acts there, and p moves back. A map that
    // fixes the origin thus becomes one that fixes p.
    return Eigen::Translation3d(p) * map * Eigen::Translation3d(-p);
  }

  static Affine3d mirror(const Vector3d& normal) {
    const Vector3d u = normal.normalized();
    Affine3d h = Affine3d::Identity();
    // This is I - 2 u u^T, which for u = (0, 0, 1) is diag(1, 1, -1). It holds only for a unit u.
    h.linear() -= 2 * u * u.transpose();
    return h;
  }

  // The angle from the part of a perpendicular to u to that of b, projected explicitly.
  static double turn(const Vector3d& u, const Vector3d& a, const Vector3d& b) {
    const Vector3d pa = a - u.dot(a) * u;
    const Vector3d pb = b - u.dot(b) * u;
    // The arguments are the sine and cosine of the angle, both times |pa| |pb|, which cancels.
    // With u along z, pa along x and pb along y they are 1 and 0, a turn of +pi/2.
    return std::atan2(u.dot(pa.cross(pb)), pa.dot(pb));
  }

  std::mt19937_64& m_random;
};

Affine3d asEigen(AffineTransform& transform) {
  const Matrix4 m = homogeneous(transform);
  // Only three rows are copied; the last one stays (0, 0, 0, 1) from the identity.
  Affine3d e = Affine3d::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) e.matrix()(r, c) = m[r][c];
  return e;
}

void expectClose(const Affine3d& ours, const Affine3d& eigen, double tolerance) {
  // The tolerance is relative to the largest element but never below its own value: with a largest
  // element of 500, a tolerance of 1e-12 allows 5e-10.
  const double scale = std::max(1.0, eigen.matrix().cwiseAbs().maxCoeff());
  EXPECT_LE((ours.matrix() - eigen.matrix()).cwiseAbs().maxCoeff(), tolerance * scale)
      << "ours\n"
      << ours.matrix() << "\nEigen\n"
      << eigen.matrix();
}

TEST(AffineTransformEigenTest, RandomCompositionsAgreeWithEigen) {
  constexpr double kTolerance = 1e-12;
  // The seed fixes the generator's output, but the standard leaves the algorithms of the
  // distributions open, so another standard library may draw other maps.
  std::mt19937_64 random(5301);
  Composer composer(random);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Transform ours(AffineTransform::create());
    Affine3d eigen = Affine3d::Identity();
    const int steps = 1 + trial % 8;
    for (int s = 0; s < steps; ++s) {
      composer.step(*ours, eigen);
      // Without this the loop would go on after a failed step, with two maps that differ for that
      // reason alone.
      if (::testing::Test::HasFatalFailure()) return;
    }

    expectClose(asEigen(*ours), eigen, kTolerance);
    const double det = eigen.linear().determinant();
    EXPECT_NEAR(ours->determinant(), det, kTolerance * std::max(1.0, std::abs(det)));

    // A copy is inverted, because the point checks below still need ours as it is.
    Transform inverse = fromHomogeneous(homogeneous(*ours));
    ASSERT_TRUE(inverse->invert());
    expectClose(asEigen(*inverse), eigen.inverse(), kTolerance);

    for (int k = 0; k < 4; ++k) {
      const Vector3d p = composer.vector(-100, 100);
      const Vector3d expectedPoint = eigen * p;
      const Vector3d expectedVector = eigen.linear() * p;
      Point point = {p[0], p[1], p[2]};
      Point vector = point;
      ours->apply(point.data(), true);
      ours->apply(vector.data(), false);
      // Rounding errors grow with the products that are summed, not with the result, which may
      // cancel to almost nothing. The bound therefore uses the length of p times the largest
      // element.
      const double scale =
          std::max(1.0, p.norm() * std::max(1.0, eigen.matrix().cwiseAbs().maxCoeff()));
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(point[c], expectedPoint[c], kTolerance * scale);
        EXPECT_NEAR(vector[c], expectedVector[c], kTolerance * scale);
      }
    }
  }
}

}  // namespace
}  // namespace KIV::affine_test
