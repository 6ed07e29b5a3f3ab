/*
 * Runs the transform subcommand: builds one affine transform from the options and either prints it
 * or applies it to the points of the input. addTransformCommand() declares the options and returns
 * the callback, which leads to transformPoints(). There compose() walks the options in
 * command-line order and applyStep() works each one in; the points are then read, transformed in
 * place, checked and written. Output starts only after all points have passed checkFinite(), so
 * one bad point stops the command before any is written.
 */
#include "commands.h"

#include "numbers.h"
#include "output.h"
#include "point_file.h"
#include "progress.h"

#include <kiv/affine_transform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>

namespace KIV::Tool {

namespace {

// The steps are held as pointers to the parser's options, not as values, because compose() needs
// their order across options and applyStep() tells them apart by address. The CLI::App owns them
// and must outlive their use.
struct TransformOptions {
  CLI::Option* translate = nullptr;
  CLI::Option* scale = nullptr;
  CLI::Option* rotate = nullptr;
  CLI::Option* reflect = nullptr;
  CLI::Option* invert = nullptr;
  bool print = false;
  std::string input = "-";
};

// Pairs with AffineTransform::create(): the object goes back through destroy(), not through
// delete.
struct TransformDeleter {
  void operator()(AffineTransform* t) const { AffineTransform::destroy(t); }
};
using Transform = std::unique_ptr<AffineTransform, TransformDeleter>;

constexpr double pi = 3.14159265358979323846;

// Composes one option's step after the transform so far.
void applyStep(AffineTransform& transform, const TransformOptions& options,
               const CLI::Option* option, const std::string& value) {
  if (option == options.translate) {
    // The temporary vector lives until the end of the full expression, so the pointer holds for
    // the call.
    transform.translate(parseNumberList(value, "--translate", {3}).data());
  } else if (option == options.scale) {
    std::vector<double> factors = parseNumberList(value, "--scale", {1, 3});
    // A single factor is repeated for the other axes: {2} becomes {2, 2, 2}. Three factors stay as
    // they are.
    factors.resize(3, factors[0]);
    transform.scale(factors.data());
  } else if (option == options.rotate) {
    const std::vector<double> rotation = parseNumberList(value, "--rotate", {4});
    // The fourth number is in degrees and is passed on in radians: 90 becomes pi / 2.
    if (!transform.rotate(rotation.data(), rotation[3] * pi / 180))
      throw UsageError("--rotate: the axis has no length");
  } else if (option == options.reflect) {
    if (!transform.reflect(parseNumberList(value, "--reflect", {3}).data())) {
      throw UsageError("--reflect: the normal has no length");
    }
  } else if (option == options.invert) {
    // Acts on what has been composed up to here, so its place matters: in "--translate 1,0,0
    // --invert --scale 2" only the translation is inverted.
    if (!transform.invert())
      throw Failure("--invert: the transform so far is singular and has no inverse");
  }
}

// Steps whose product leaves the doubles give a transform that prints as "inf" or "nan" and
// makes every point it reaches one: refused, as a point without a finite result is.
void checkFinite(AffineTransform& transform) {
  double linear[3][3];
  double translation[3];
  transform.get(linear, translation);
  // The rows of the matrix lie one after another, so one range of nine doubles covers it.
  const bool finite =
      std::all_of(&linear[0][0], &linear[0][0] + 9, [](double x) { return std::isfinite(x); }) &&
      std::all_of(translation, translation + 3, [](double x) { return std::isfinite(x); });
  if (!finite) throw Failure("the composed transform has an element that is not finite");
}

// The steps in the order they stand on the command line, each option's values taken in turn.
Transform compose(const TransformOptions& options, const CLI::App& app) {
  Transform transform(AffineTransform::create());
  std::map<const CLI::Option*, std::size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    // An option stands in parse_order() once per occurrence, while results() holds all its values
    // together. The count pairs them: "--scale 2 --rotate 0,0,1,90 --scale 3" gives the indexes 0,
    // 0 and 1.
    const std::size_t index = used[option]++;
    const std::vector<std::string>& results = option->results();
    // INPUT and --print may turn up in this order too; they match no branch of applyStep() and
    // change nothing.
    applyStep(*transform, options, option, index < results.size() ? results[index] : std::string());
  }
  // Done here so that --print is covered as well as the transforming of points.
  checkFinite(*transform);
  return transform;
}

void print(AffineTransform& transform) {
  double linear[3][3];
  double translation[3];
  transform.get(linear, translation);
  std::cout << "linear part:\n" << transform << "translation:\n";
  // The width applies to one output only, so it is set again for each number.
  for (double t : translation) std::cout << std::setw(18) << t;
  std::cout << std::endl;
}

// Points transformed, and written, between two reports of progress.
constexpr std::size_t kPointsPerStep = 1 << 16;

void apply(const AffineTransform& transform, PointSet& points, Progress& progress) {
  progress.phase("transforming", points.coords.size());
  for (std::size_t done = 0; done < points.coords.size();) {
    // A full step is 196608 coordinates, a multiple of 3, so each step begins at the x of a point:
    // 200001 coordinates go as 196608 and 3393.
    const std::size_t n = std::min(points.coords.size() - done, 3 * kPointsPerStep);
    transform.apply(static_cast<unsigned>(n / 3), points.coords.data() + done, true);
    done += n;
    progress.advance(done);
  }
}

// A point taken beyond the doubles would be written as "inf" or "nan", which no point command
// reads back.
void checkFinite(const PointSet& points) {
  const auto bad = std::find_if(points.coords.begin(), points.coords.end(),
                                [](double x) { return !std::isfinite(x); });
  if (bad == points.coords.end()) return;
  // Three coordinates make a point, so a bad one at index 7 is reported as point 2.
  const auto point = static_cast<std::size_t>(bad - points.coords.begin()) / 3;
  throw Failure(points.source + ": point " + std::to_string(point) +
                " (counting from 0) has no finite result under the transform; nothing written");
}

void write(const PointSet& points, Progress& progress) {
  progress.phase("writing", points.coords.size());
  for (std::size_t done = 0; done < points.coords.size();) {
    const std::size_t n = std::min(points.coords.size() - done, 3 * kPointsPerStep);
    // Formatting step by step keeps the text of one step in memory instead of that of the whole
    // file. Each step must hold whole points, or formatPoints() would break the lines in the wrong
    // places.
    writeText(formatPoints(points.coords.data() + done, n));
    done += n;
    progress.advance(done);
  }
}

int transformPoints(const TransformOptions& options, const CLI::App& app) {
  // Composed before the input is opened, so a bad option value is reported without reading any
  // points, and --print needs no input.
  const Transform transform = compose(options, app);
  if (options.print) {
    print(*transform);
    return kExitSuccess;
  }
  Progress progress("kiv transform");
  PointSet points = readPointFile(options.input, progress);
  apply(*transform, points, progress);
  // Must stand between apply() and write(): it looks at the results, and write() sends out its
  // first step at once.
  checkFinite(points);
  write(points, progress);
  return kExitSuccess;
}

CLI::Option* addStep(CLI::App& app, const char* name, const char* type, const char* description) {
  // One value per occurrence, so that a file name after it is left for INPUT; TakeAll keeps the
  // values of repeated options, which compose() pairs with their occurrences.
  return app.add_option(name)
      ->description(description)
      ->type_name(type)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

std::vector<Command> addTransformCommand(CLI::App& tool) {
  // The parser fills print and input after this function has returned. The callback's copy of the
  // shared pointer keeps them alive, so the returned command has to be kept from before parsing
  // until it has run.
  auto options = std::make_shared<TransformOptions>();
  CLI::App* app = tool.add_subcommand(
      "transform", "Apply an affine transform, composed in the order given, to points");
  options->translate = addStep(*app, "--translate", "X,Y,Z", "Move by the vector");
  options->scale =
      addStep(*app, "--scale", "S|SX,SY,SZ", "Scale about the origin, uniformly or per axis");
  options->rotate = addStep(*app, "--rotate", "AX,AY,AZ,DEGREES",
                            "Rotate about the axis through the origin (right-handed)");
  options->reflect = addStep(*app, "--reflect", "NX,NY,NZ",
                             "Mirror in the plane through the origin with that normal");
  // A flag takes no value; compose() still finds its place, and applyStep() does not look at the
  // value for it.
  options->invert = app->add_flag("--invert", "Invert the transform composed so far");
  app->add_flag("--print", options->print,
                "Print the composed transform instead of transforming points");
  app->add_option("INPUT", options->input, "Point file, \"-\" for standard input")
      ->capture_default_str();
  app->footer(
      "Points are read as by identify and written as \"x y z\" lines that read back exactly.\n"
      "Values that begin with a minus sign are given as --translate=-1,0,0.");
  // app is captured as a plain pointer to a subcommand owned by tool, so tool must still exist
  // when the callback runs.
  return {{app, [options, app] {
             return transformPoints(*options, *app);
           }}};
}

}  // namespace KIV::Tool
