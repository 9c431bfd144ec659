#pragma once
// The two fitted calibration methods of an analog channel: the least-squares line (method 1)
// and the least-squares quadratic (method 2) through points 0..L of the record, L being its
// stored last point index. A fit that the points cannot determine (too few different raw
// counts) or whose result is not a finite 32-bit float is reported and stores nothing, so
// the coefficients the car file and the logger already hold are never replaced by rubbish.

#include <cstdint>
#include <string_view>

#include "shared/car_features.h"

namespace shared {

enum class FitStatus { Fitted, Singular };

struct FitResult {
    FitStatus Status = FitStatus::Singular;
    float A = 0.0f;      // square term (quadratic only)
    float B = 0.0f;      // linear term
    float C = 0.0f;      // constant term
    float Coeff = 0.0f;  // line fit: slope x mean raw count / mean value; 0 when Sy <= 0
};

/// Least-squares line B x + C; needs at least two different raw counts.
FitResult LinearRegression(const shared::AnalogCalibration& cal);
/// Least-squares quadratic A x^2 + B x + C; needs at least three different raw counts.
FitResult PolynomialRegression(const shared::AnalogCalibration& cal);

/// Stores the coefficients of a successful fit (B and C for the line, all three for the
/// quadratic); a singular fit leaves the record as it was. True when stored.
bool applyFit(shared::AnalogCalibration& cal, const FitResult& fit, bool quadratic);

inline constexpr std::string_view kFitWarningTitle = "Calibration";
/// The warning of a fit that could not be made; the old coefficients stay.
inline constexpr std::string_view kLineFitWarning =
    "A straight line needs at least two different raw counts. The calibration keeps its previous "
    "coefficients.";
inline constexpr std::string_view kQuadraticFitWarning =
    "A quadratic fit needs at least three different raw counts. The calibration keeps its previous "
    "coefficients.";

}  // namespace shared
