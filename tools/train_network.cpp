// tools/train_network.cpp (tavrena-train): fits the small evaluation network
// (eval/network.cpp) to labelled positions.
//
//   tavrena-train OUT.h LABELS... [--hidden N] [--epochs N] [--rate X] [--scale K]
//
// LABELS hold "FEN;result;score" lines (tools/label-positions.py): the score is
// Stockfish's static evaluation, in centipawns from White's view. The network sees each
// position from the side to move: 768 inputs (own and enemy men, six kinds, 64
// squares, the board turned for Black), a hidden layer of N clipped units per
// view with shared weights, and one output over both views. The fit minimises
// the squared distance between logistic curves of the output and of the score
// (scale K centipawns), with Adam; one position in twenty is held out and its
// loss printed after each epoch. OUT.h gets the weights as 16-bit integers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int INPUTS = 768;
// Bounds both lists of a Sample. Each man adds one entry to each list, so the two always share the
// same length.
constexpr int MOST_MEN = 32;
// Sizes the weight arrays and sets their row stride, so it must have its final value before main
// allocates them.
int hidden = 64;
double scale = 400.0;  // centipawns of one unit of the output

struct Sample {
    std::uint8_t count;
    std::uint16_t own[MOST_MEN], other[MOST_MEN];  // active inputs of the two views
    float target;                                  // the score's value on the curve, side to move's view
};
std::vector<Sample> samples;

int kind_of(char c) {
    // Setting bit 0x20 folds ASCII upper case onto lower case, so 'P' and 'p' both give 0. The
    // man's colour is read separately, in read_sample.
    switch (c | 0x20) {
        case 'p': return 0;
        case 'n': return 1;
        case 'b': return 2;
        case 'r': return 3;
        case 'q': return 4;
        case 'k': return 5;
        default: return -1;
    }
}

// Returns false for a line it can't use, possibly leaving *s half filled, so the caller must drop
// the sample then. The text between the first and last semicolons is not read: the fit uses the
// score alone.
bool read_sample(const std::string& line, Sample* s) {
    const std::size_t a = line.find(';'), b = line.rfind(';');
    if (a == std::string::npos || b == a) return false;
    const std::string fen = line.substr(0, a);
    const double cp = std::atof(line.c_str() + b + 1);
    const std::size_t space = fen.find(' ');
    if (space == std::string::npos || space + 1 >= fen.size()) return false;
    const bool white = fen[space + 1] == 'w';
    // A FEN board starts at rank 8 on the a-file, so rank counts down from 7 while file counts up.
    int rank = 7, file = 0;
    s->count = 0;
    for (std::size_t i = 0; i < space; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const int kind = kind_of(c);
            // Checked before the writes below: a 33rd man would run past the arrays, and a square
            // off the board would give an index belonging to another kind or side.
            if (kind < 0 || s->count >= MOST_MEN || rank < 0 || file > 7) return false;
            const int square = rank * 8 + file;  // a1 = 0
            const bool white_man = c < 'a';
            const int own_w = white_man ? 0 : 1;
            // White's view: White's men are "own"; Black's view turns the board.
            const int w_index = own_w * 384 + kind * 64 + square;
            // XOR with 56 flips the rank and keeps the file. A White pawn on e4 is square 28:
            // White's view gives 0 * 384 + 0 * 64 + 28 = 28, Black's view 384 + 36 = 420. With
            // White to move, own gets 28 and other 420; with Black to move they swap.
            const int b_index = (1 - own_w) * 384 + kind * 64 + (square ^ 56);
            s->own[s->count] = static_cast<std::uint16_t>(white ? w_index : b_index);
            s->other[s->count] = static_cast<std::uint16_t>(white ? b_index : w_index);
            ++s->count;
            ++file;
        }
    }
    const double mover = white ? cp : -cp;
    // Maps the score into 0..1: an even position gives 0.5, and with scale 400 a lead of 400
    // centipawns for the mover gives about 0.731. The scale is baked in here, so it must be set
    // before any label is read.
    s->target = static_cast<float>(1.0 / (1.0 + std::exp(-mover / scale)));
    return true;
}

// Weights: w1[input][unit], b1[unit], w2[view][unit], b2.
std::vector<float> w1, b1, w2;
float b2 = 0;

// Running averages of the gradient (m) and of its square (v), one pair per weight. They start at
// zero, which adam_step corrects for.
struct Adam {
    std::vector<float> m, v;
    explicit Adam(std::size_t n) : m(n, 0), v(n, 0) {}
};

// The caller supplies h with 2 * hidden entries. It is left holding the sums before clipping,
// because the training loop needs them to tell which units lie inside the clip range.
float forward(const Sample& s, std::vector<float>& h) {
    // h holds 2 * hidden: the mover's view first
    for (int view = 0; view < 2; ++view) {
        float* acc = &h[static_cast<std::size_t>(view * hidden)];
        std::copy(b1.begin(), b1.end(), acc);
        const std::uint16_t* list = view == 0 ? s.own : s.other;
        for (int i = 0; i < s.count; ++i) {
            // An active input has the value 1, so adding its row replaces a multiplication by all
            // 768 inputs; the work grows with the men on the board.
            const float* row = &w1[static_cast<std::size_t>(list[i]) * hidden];
            for (int j = 0; j < hidden; ++j) acc[j] += row[j];
        }
    }
    float out = b2;
    for (int j = 0; j < 2 * hidden; ++j) out += w2[j] * std::clamp(h[j], 0.0f, 1.0f);
    return out;
}

// Takes the gradients summed over a batch, updates w and leaves g all zero for the next batch. The
// step count t must start at 1, since t = 0 would make both corrections below zero and divide by
// them.
void adam_step(std::vector<float>& w, std::vector<float>& g, Adam& a, float rate, int t) {
    const float b1p = 1.0f - std::pow(0.9f, static_cast<float>(t)), b2p = 1.0f - std::pow(0.999f, static_cast<float>(t));
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Skipping leaves m and v undecayed as well as the weight unchanged, so an input's
        // averages move only in batches where it has a gradient.
        if (g[i] == 0.0f) continue;  // a sparse input not met in the batch
        a.m[i] = 0.9f * a.m[i] + 0.1f * g[i];
        a.v[i] = 0.999f * a.v[i] + 0.001f * g[i] * g[i];
        // At t = 1, m / b1p is g and v / b2p is g squared, so the first step is close to the rate
        // itself whatever the gradient's size. The small constant keeps the division finite when v
        // is tiny.
        w[i] -= rate * (a.m[i] / b1p) / (std::sqrt(a.v[i] / b2p) + 1e-8f);
        g[i] = 0.0f;
    }
}

// Mean squared error over order[from, to), with the current weights and no update. The range must
// not be empty, as the sum is divided by its length.
double loss_of(const std::vector<std::size_t>& order, std::size_t from, std::size_t to) {
    std::vector<float> h(static_cast<std::size_t>(2 * hidden));
    double sum = 0;
    for (std::size_t k = from; k < to; ++k) {
        const Sample& s = samples[order[k]];
        const double p = 1.0 / (1.0 + std::exp(-forward(s, h)));
        sum += (p - s.target) * (p - s.target);
    }
    return sum / static_cast<double>(to - from);
}

void write_header(const char* path, std::size_t count, double held_out) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "tavrena-train: cannot write %s\n", path);
        std::exit(2);
    }
    // Quantised: the hidden layer in 1/255 units (a unit clips at 255), the
    // output weights in 1/64; the output is then scale * sum / (255 * 64).
    auto q = [](double x, double unit) {
        // lround rounds halves away from zero: a hidden weight of 0.5 becomes 127.5 and is stored
        // as 128. The clamp then keeps the value within 16 bits, which for hidden weights means
        // about 128.5 either way.
        const long v = std::lround(x * unit);
        return static_cast<int>(std::clamp(v, -32767L, 32767L));
    };
    std::fprintf(out,
                 "// eval/network_weights.h: the evaluation network's weights, written by\n"
                 "// tools/train_network.cpp (tavrena-train) from %zu positions scored by\n"
                 "// Stockfish's static evaluation (tools/train-network.sh); held-out loss %.6f.\n"
                 "#pragma once\n#include <cstdint>\n\n"
                 "constexpr int NETWORK_HIDDEN = %d;\n"
                 "constexpr int NETWORK_SCALE = %d;  // centipawns of one output unit\n"
                 "constexpr std::int32_t NETWORK_OUTPUT_BIAS = %d;  // in 1/(255*64)\n\n",
                 count, held_out, hidden, static_cast<int>(scale), q(b2, 255.0 * 64.0));
    std::fprintf(out, "alignas(64) constexpr std::int16_t NETWORK_HIDDEN_BIAS[%d] = {", hidden);
    for (int j = 0; j < hidden; ++j) std::fprintf(out, "%s%d", j ? "," : "", q(b1[j], 255.0));
    std::fprintf(out, "};\n\nalignas(64) constexpr std::int16_t NETWORK_OUTPUT_WEIGHTS[%d] = {", 2 * hidden);
    for (int j = 0; j < 2 * hidden; ++j) std::fprintf(out, "%s%d", j ? "," : "", q(w2[j], 64.0));
    std::fprintf(out, "};\n\n// [input][unit], the input own/enemy * 384 + kind * 64 + square (a1 = 0)\n");
    std::fprintf(out, "alignas(64) constexpr std::int16_t NETWORK_INPUT_WEIGHTS[%d * %d] = {\n", INPUTS, hidden);
    for (int i = 0; i < INPUTS; ++i) {
        for (int j = 0; j < hidden; ++j)
            std::fprintf(out, "%d,", q(w1[static_cast<std::size_t>(i * hidden + j)], 255.0));
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrena-train OUT.h LABELS... [--hidden N] [--epochs N] [--rate X] [--scale K]\n");
        return 2;
    }
    int epochs = 20;
    float rate = 0.001f;
    std::vector<const char*> files;
    // All options are parsed before any file is opened, so --scale also applies to label files
    // named ahead of it.
    for (int a = 2; a < argc; ++a) {
        const bool more = a + 1 < argc;
        if (std::strcmp(argv[a], "--hidden") == 0 && more) hidden = std::atoi(argv[++a]);
        else if (std::strcmp(argv[a], "--epochs") == 0 && more) epochs = std::atoi(argv[++a]);
        else if (std::strcmp(argv[a], "--rate") == 0 && more) rate = static_cast<float>(std::atof(argv[++a]));
        else if (std::strcmp(argv[a], "--scale") == 0 && more) scale = std::atof(argv[++a]);
        else files.push_back(argv[a]);
    }
    for (const char* f : files) {
        std::ifstream in(f);
        if (!in) {
            std::fprintf(stderr, "tavrena-train: cannot read %s\n", f);
            return 2;
        }
        // One Sample is reused for each line; read_sample resets count, and entries beyond count
        // are never read.
        Sample s{};
        for (std::string line; std::getline(in, line);)
            if (read_sample(line, &s)) samples.push_back(s);
    }
    std::fprintf(stderr, "%zu positions\n", samples.size());
    // At least 100 samples also means at least 5 held out, so loss_of never gets an empty range.
    if (samples.size() < 100) return 2;

    std::mt19937 rng(20261226);
    std::normal_distribution<float> init(0.0f, 0.1f);
    w1.resize(static_cast<std::size_t>(INPUTS * hidden));
    // Random values make the units differ; identical units with equal output weights would get
    // identical gradients and stay copies of one another.
    for (float& w : w1) w = init(rng) * 0.3f;
    // A small positive bias starts units more often inside the clip range, where they pass a
    // gradient back.
    b1.assign(static_cast<std::size_t>(hidden), 0.1f);
    w2.resize(static_cast<std::size_t>(2 * hidden));
    for (float& w : w2) w = init(rng);

    std::vector<std::size_t> order(samples.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    // The held-out samples are the tail of the shuffled order: 1000 samples give 950 for training
    // and 50 held out.
    const std::size_t held = order.size() / 20, train_end = order.size() - held;

    Adam a1(w1.size()), ab1(b1.size()), a2(w2.size());
    std::vector<float> g1(w1.size(), 0), gb1(b1.size(), 0), g2(w2.size(), 0);
    float gb2 = 0, mb2 = 0, vb2 = 0;
    std::vector<float> h(static_cast<std::size_t>(2 * hidden)), dh(static_cast<std::size_t>(2 * hidden));
    constexpr std::size_t BATCH = 1024;
    int t = 0;
    std::fprintf(stderr, "held-out loss at the start %.6f\n", loss_of(order, train_end, order.size()));
    double best = 1e9;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        // Only the training part is reshuffled; shuffling the whole order would leak held-out
        // samples into training.
        std::shuffle(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(train_end), rng);
        // The last quarter runs at a tenth of the rate: with 20 epochs, 16 to 20. A single epoch
        // runs wholly at the lower rate, as 1 * 3 / 4 is 0.
        const float r = epoch > epochs * 3 / 4 ? rate * 0.1f : rate;
        for (std::size_t start = 0; start < train_end; start += BATCH) {
            const std::size_t end = std::min(start + BATCH, train_end);
            for (std::size_t k = start; k < end; ++k) {
                const Sample& s = samples[order[k]];
                const float out = forward(s, h);
                const float p = 1.0f / (1.0f + std::exp(-out));
                // Chain rule through the square and the logistic curve. With out = 0 and target
                // 0.731, d = 2 * -0.231 * 0.25, about -0.116; being negative, it pushes the output
                // up.
                const float d = 2.0f * (p - s.target) * p * (1.0f - p);  // d loss / d out
                gb2 += d;
                for (int j = 0; j < 2 * hidden; ++j) {
                    // A clipped unit has zero slope, so nothing flows back to its input weights,
                    // though its output weight still learns when it sits at 1.
                    const bool live = h[j] > 0.0f && h[j] < 1.0f;
                    g2[j] += d * std::clamp(h[j], 0.0f, 1.0f);
                    dh[j] = live ? d * w2[j] : 0.0f;
                }
                for (int view = 0; view < 2; ++view) {
                    const float* dv = &dh[static_cast<std::size_t>(view * hidden)];
                    // Both views add into the same gb1 and g1, because they share one set of
                    // hidden weights.
                    for (int j = 0; j < hidden; ++j) gb1[j] += dv[j];
                    const std::uint16_t* list = view == 0 ? s.own : s.other;
                    for (int i = 0; i < s.count; ++i) {
                        float* row = &g1[static_cast<std::size_t>(list[i]) * hidden];
                        for (int j = 0; j < hidden; ++j) row[j] += dv[j];
                    }
                }
            }
            // Counted once per batch across all epochs and shared by every update below. The
            // gradients are complete before any weight changes, so they all belong to the weights
            // forward used.
            ++t;
            adam_step(w1, g1, a1, r, t);
            adam_step(b1, gb1, ab1, r, t);
            adam_step(w2, g2, a2, r, t);
            // The same update as adam_step, written out for the single output bias.
            mb2 = 0.9f * mb2 + 0.1f * gb2;
            vb2 = 0.999f * vb2 + 0.001f * gb2 * gb2;
            b2 -= r * (mb2 / (1.0f - std::pow(0.9f, static_cast<float>(t)))) /
                  (std::sqrt(vb2 / (1.0f - std::pow(0.999f, static_cast<float>(t)))) + 1e-8f);
            gb2 = 0;
        }
        const double held_loss = loss_of(order, train_end, order.size());
        std::fprintf(stderr, "epoch %d: training %.6f held-out %.6f\n", epoch,
                     loss_of(order, 0, std::min<std::size_t>(train_end, 50000)), held_loss);
        // The header is rewritten only on improvement, so the file ends with the best epoch's
        // weights, not the last's. A loss here is at most 1, so any finite first result beats the
        // starting 1e9.
        if (held_loss < best) {
            best = held_loss;
            write_header(argv[1], samples.size(), held_loss);
        }
    }
    return 0;
}
