// tools/train_network.cpp (tavrena-train): fits the evaluation network to
// training positions and writes it as a network file (tools/network_file.h).
//
//   tavrena-train OUT.tvnn [RECORDS...] [--labels FILE]... [--hidden H] [--activation clipped|squared]
//                 [--buckets 1|8] [--epochs N] [--batch N] [--rate X] [--final-rate X]
//                 [--schedule cosine|step] [--lambda X] [--scale K] [--held-out X] [--threads N]
//                 [--seed N] [--check N] [--check-bound CP]
//   tavrena-train score NET.tvnn FENS     the file's integer score of each FEN, one a line
//
// RECORDS are files of 32-byte records (tools/training_record.h, from
// tavrena-selfplay); --labels names a text file of "FEN;result;score" lines
// (tools/label-positions.py: the score in centipawns and the result 1, 0.5 or
// 0, both from White's view). The network sees the position from the side to
// move: 768 inputs a view (own and enemy men, six kinds, 64 squares, the board
// turned for Black), H hidden units a view (default 256) with weights shared by
// the two views, clipped to 0..1 (squared after clipping with --activation
// squared), and one output, or one of 8 chosen by the men on the board. Its
// output times SCALE (400) is its score in centipawns.
//
// The target of a position is (1 - lambda) * sigmoid(score / K) + lambda *
// result (lambda default 0.3, K default 400, the result 1, 0.5 or 0 for the side
// to move); the loss is the squared distance of sigmoid(output * SCALE / K)
// from it. Adam on mini-batches of --batch positions (default 16384), each
// batch shared out among --threads threads (default: every processor); only
// the rows of the men on the board take part in a position's sums and
// gradients. The rate goes from --rate (0.004) to --final-rate (rate / 100) along a
// cosine over the whole run, or steps down tenfold after 3/4 of the epochs
// (--schedule step). The positions are shuffled by --seed once read, and the
// last --held-out part of them (default 0.01) is never trained on; its loss is printed
// after each epoch with the rate and the positions a second. The weights are
// kept inside +-127/64, so that the 16-bit sums of the file cannot overflow,
// and written quantised after every epoch: hidden weights and biases times QA =
// 255, output weights times QB = 64, output bias times QA * QB, then moved by
// the mean shift the rounding gave the outputs of 20000 training positions.
//
// --check N: afterwards, N held-out positions scored by the float network and
// by the file's integer formula (network_reference_score, on the file read
// back): the largest and the mean difference are printed, and with
// --check-bound CP the program fails (status 3) when the largest is above CP.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/network_file.h"
#include "tools/training_record.h"

namespace {

// ---------------------------------------------------------------------------
// Settings.
// ---------------------------------------------------------------------------
struct Settings {
    int hidden = 256;
    std::uint32_t activation = ACTIVATION_CLIPPED;
    int buckets = 1;
    int epochs = 10;
    int batch = 16384;
    float rate = 0.004f, final_rate = -1;  // -1: rate / 100
    bool cosine = true;
    float lambda = 0.3f;
    float scale_k = 400;           // centipawns of the target's logistic curve
    double held_out = 0.01;
    int threads = 0;               // 0: every processor
    std::uint64_t seed = 1;
    int check = 0;
    double check_bound = -1;       // < 0: none
};
Settings settings;
constexpr float OUTPUT_SCALE = 400;      // centipawns of one unit of the output (the file's SCALE)
constexpr float QA = 255, QB = 64;
constexpr float WEIGHT_LIMIT = 127.0f / 64.0f;  // every weight stays inside +-this

std::vector<TrainingRecord> records;

// ---------------------------------------------------------------------------
// The text labels of tools/label-positions.py, turned into records.
// ---------------------------------------------------------------------------
int kind_of_letter(char c) {
    const char* at = std::strchr("pnbrqk", c | 0x20);
    return at == nullptr || c == 0 ? 0 : static_cast<int>(at - "pnbrqk") + 1;
}

// A FEN's placement and side into board64 (a1 = 0; colour * 8 + kind).
bool board_of_fen(const std::string& fen, int* board64, int* side_to_move) {
    std::fill(board64, board64 + 64, 0);
    const std::size_t space = fen.find(' ');
    if (space == std::string::npos || space + 1 >= fen.size()) return false;
    int rank = 7, file = 0;
    for (std::size_t i = 0; i < space; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const int kind = kind_of_letter(c);
            if (kind == 0 || rank < 0 || file > 7) return false;
            board64[8 * rank + file] = (c < 'a' ? 0 : 8) + kind;
            ++file;
        }
    }
    *side_to_move = fen[space + 1] == 'b' ? 1 : 0;
    return true;
}

bool read_label_line(const std::string& line, TrainingRecord* r) {
    const std::size_t a = line.find(';'), b = line.rfind(';');
    if (a == std::string::npos || b == a) return false;
    int board64[64], side = 0;
    if (!board_of_fen(line.substr(0, a), board64, &side) || !record_from_board(board64, r)) return false;
    const double result = std::atof(line.c_str() + a + 1);
    const double cp = std::clamp(std::atof(line.c_str() + b + 1), -32000.0, 32000.0);
    r->score = static_cast<std::int16_t>(std::lround(cp));
    r->result = static_cast<std::int8_t>(result > 0.75 ? 1 : result < 0.25 ? -1 : 0);
    r->side_to_move = static_cast<std::uint8_t>(side);
    return true;
}

bool read_inputs(const std::vector<std::string>& record_files, const std::vector<std::string>& label_files) {
    for (const std::string& path : record_files) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "tavrena-train: cannot read %s\n", path.c_str());
            return false;
        }
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::fseek(in, 0, SEEK_SET);
        if (size < 0 || size % RECORD_BYTES != 0) {
            std::fprintf(stderr, "tavrena-train: %s is not a whole number of 32-byte records\n", path.c_str());
            std::fclose(in);
            return false;
        }
        const std::size_t start = records.size(), count = static_cast<std::size_t>(size) / RECORD_BYTES;
        records.resize(start + count);
        const bool ok = std::fread(records.data() + start, RECORD_BYTES, count, in) == count;
        std::fclose(in);
        if (!ok) {
            std::fprintf(stderr, "tavrena-train: cannot read %s\n", path.c_str());
            return false;
        }
    }
    for (const std::string& path : label_files) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "tavrena-train: cannot read %s\n", path.c_str());
            return false;
        }
        TrainingRecord r{};
        for (std::string line; std::getline(in, line);)
            if (read_label_line(line, &r)) records.push_back(r);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The float network: w1[input][unit], b1[unit], w2[bucket][2 * unit] (the
// mover's view first), b2[bucket].
// ---------------------------------------------------------------------------
struct Weights {
    std::vector<float> w1, b1, w2, b2;
};
Weights net;

// One position as the network sees it.
struct Sample {
    int count;                                             // men on the board
    int mover[RECORD_MOST_MEN], other[RECORD_MOST_MEN];    // active inputs of the two views
    int bucket;
    float target;                                          // side to move's view, 0..1
};

void sample_of_record(const TrainingRecord& r, Sample* s) {
    int squares[RECORD_MOST_MEN], codes[RECORD_MOST_MEN];
    s->count = record_men(r, squares, codes);
    const int stm = r.side_to_move;
    for (int k = 0; k < s->count; ++k) {
        const int colour = codes[k] >> 3, kind = codes[k] & 7;
        const int white_view = (colour == 0 ? 0 : 384) + (kind - 1) * 64 + squares[k];
        const int black_view = (colour == 1 ? 0 : 384) + (kind - 1) * 64 + (squares[k] ^ 56);
        s->mover[k] = stm == 0 ? white_view : black_view;
        s->other[k] = stm == 0 ? black_view : white_view;
    }
    s->bucket = settings.buckets == 8 ? (s->count - 2) / 4 : 0;
    const float score = stm == 0 ? r.score : -r.score;
    const float result = 0.5f + 0.5f * static_cast<float>(stm == 0 ? r.result : -r.result);
    const float curve = 1.0f / (1.0f + std::exp(-score / settings.scale_k));
    s->target = (1.0f - settings.lambda) * curve + settings.lambda * result;
}

float activate(float x) {
    const float a = std::clamp(x, 0.0f, 1.0f);
    return settings.activation == ACTIVATION_CLIPPED ? a : a * a;
}

// The output for s; acc gets the two views' sums (2 * hidden, the mover's first).
float forward(const Sample& s, float* acc) {
    const int h = settings.hidden;
    for (int view = 0; view < 2; ++view) {
        float* a = acc + view * h;
        std::copy(net.b1.begin(), net.b1.end(), a);
        const int* list = view == 0 ? s.mover : s.other;
        for (int k = 0; k < s.count; ++k) {
            const float* row = &net.w1[static_cast<std::size_t>(list[k]) * h];
            for (int j = 0; j < h; ++j) a[j] += row[j];
        }
    }
    const float* w = &net.w2[static_cast<std::size_t>(s.bucket) * 2 * h];
    float out = net.b2[s.bucket];
    for (int j = 0; j < 2 * h; ++j) out += w[j] * activate(acc[j]);
    return out;
}

// The predicted probability for an output, on the target's curve.
float predicted(float out) { return 1.0f / (1.0f + std::exp(-out * OUTPUT_SCALE / settings.scale_k)); }

// ---------------------------------------------------------------------------
// Gradients: one set per thread, summed before each step. A thread marks the
// input rows it touched, so that only those are summed and stepped.
// ---------------------------------------------------------------------------
struct Gradients {
    std::vector<float> w1, b1, w2, b2;
    std::vector<std::uint8_t> row_touched;  // [768]
    double loss = 0;
};

void clear_gradients(Gradients& g) {
    const int h = settings.hidden;
    for (int i = 0; i < static_cast<int>(NETWORK_INPUTS); ++i)
        if (g.row_touched[i]) std::fill_n(&g.w1[static_cast<std::size_t>(i) * h], h, 0.0f);
    std::fill(g.row_touched.begin(), g.row_touched.end(), 0);
    std::fill(g.b1.begin(), g.b1.end(), 0.0f);
    std::fill(g.w2.begin(), g.w2.end(), 0.0f);
    std::fill(g.b2.begin(), g.b2.end(), 0.0f);
    g.loss = 0;
}

// Forward and backward over positions order[from .. to) into g.
void accumulate(const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to, Gradients& g) {
    const int h = settings.hidden;
    std::vector<float> acc(static_cast<std::size_t>(2 * h)), dacc(static_cast<std::size_t>(2 * h));
    Sample s{};
    for (std::size_t k = from; k < to; ++k) {
        sample_of_record(records[order[k]], &s);
        const float out = forward(s, acc.data());
        const float p = predicted(out);
        const float diff = p - s.target;
        g.loss += static_cast<double>(diff) * diff;
        const float d = 2.0f * diff * p * (1.0f - p) * OUTPUT_SCALE / settings.scale_k;  // d loss / d out
        const float* w = &net.w2[static_cast<std::size_t>(s.bucket) * 2 * h];
        float* gw = &g.w2[static_cast<std::size_t>(s.bucket) * 2 * h];
        g.b2[s.bucket] += d;
        for (int j = 0; j < 2 * h; ++j) {
            const float x = acc[j];
            const bool live = x > 0.0f && x < 1.0f;
            gw[j] += d * activate(x);
            const float slope = settings.activation == ACTIVATION_CLIPPED ? 1.0f : 2.0f * x;
            dacc[j] = live ? d * w[j] * slope : 0.0f;
        }
        for (int view = 0; view < 2; ++view) {
            const float* dv = &dacc[static_cast<std::size_t>(view * h)];
            for (int j = 0; j < h; ++j) g.b1[j] += dv[j];
            const int* list = view == 0 ? s.mover : s.other;
            for (int m = 0; m < s.count; ++m) {
                g.row_touched[list[m]] = 1;
                float* row = &g.w1[static_cast<std::size_t>(list[m]) * h];
                for (int j = 0; j < h; ++j) row[j] += dv[j];
            }
        }
    }
}

// Adam's moments of every weight.
struct Moments {
    std::vector<float> m, v;
};
Moments m_w1, m_b1, m_w2, m_b2;

void adam(float* w, const float* g, float* m, float* v, std::size_t n, float rate, float c1, float c2, float scale) {
    for (std::size_t i = 0; i < n; ++i) {
        const float grad = g[i] * scale;
        m[i] = 0.9f * m[i] + 0.1f * grad;
        v[i] = 0.999f * v[i] + 0.001f * grad * grad;
        const float step = rate * (m[i] / c1) / (std::sqrt(v[i] / c2) + 1e-8f);
        w[i] = std::clamp(w[i] - step, -WEIGHT_LIMIT, WEIGHT_LIMIT);
    }
}

// Runs job(t) on threads t = 0 .. count - 1 and waits for them all.
template <typename Job>
void on_threads(int count, Job job) {
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t) pool.emplace_back(job, t);
    job(0);
    for (std::thread& th : pool) th.join();
}

// One step: the gradients of the threads summed into the first, then Adam.
void step(std::vector<Gradients>& grads, std::size_t batch_size, float rate, int t) {
    const int h = settings.hidden, n = static_cast<int>(grads.size());
    const float c1 = 1.0f - std::pow(0.9f, static_cast<float>(t)), c2 = 1.0f - std::pow(0.999f, static_cast<float>(t));
    const float scale = 1.0f / static_cast<float>(batch_size);
    std::vector<std::uint8_t> touched(NETWORK_INPUTS, 0);
    for (const Gradients& g : grads)
        for (std::size_t i = 0; i < NETWORK_INPUTS; ++i) touched[i] = touched[i] | g.row_touched[i];
    // The input rows, shared out among the threads by row.
    on_threads(n, [&](int thread) {
        for (int i = thread; i < static_cast<int>(NETWORK_INPUTS); i += n) {
            if (!touched[i]) continue;
            float* sum = &grads[0].w1[static_cast<std::size_t>(i) * h];
            if (!grads[0].row_touched[i]) std::fill_n(sum, h, 0.0f);
            for (int other = 1; other < n; ++other) {
                if (!grads[other].row_touched[i]) continue;
                const float* add = &grads[other].w1[static_cast<std::size_t>(i) * h];
                for (int j = 0; j < h; ++j) sum[j] += add[j];
            }
            const std::size_t at = static_cast<std::size_t>(i) * h;
            adam(&net.w1[at], sum, &m_w1.m[at], &m_w1.v[at], static_cast<std::size_t>(h), rate, c1, c2, scale);
        }
    });
    for (int other = 1; other < n; ++other) {
        for (std::size_t j = 0; j < grads[0].b1.size(); ++j) grads[0].b1[j] += grads[other].b1[j];
        for (std::size_t j = 0; j < grads[0].w2.size(); ++j) grads[0].w2[j] += grads[other].w2[j];
        for (std::size_t j = 0; j < grads[0].b2.size(); ++j) grads[0].b2[j] += grads[other].b2[j];
    }
    adam(net.b1.data(), grads[0].b1.data(), m_b1.m.data(), m_b1.v.data(), net.b1.size(), rate, c1, c2, scale);
    adam(net.w2.data(), grads[0].w2.data(), m_w2.m.data(), m_w2.v.data(), net.w2.size(), rate, c1, c2, scale);
    adam(net.b2.data(), grads[0].b2.data(), m_b2.m.data(), m_b2.v.data(), net.b2.size(), rate, c1, c2, scale);
    // Rows already summed into grads[0] count as its own now, so its clear wipes them.
    for (std::size_t i = 0; i < NETWORK_INPUTS; ++i) grads[0].row_touched[i] = touched[i];
}

// The mean loss of positions order[from .. to), on the threads.
double loss_of(const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to, int threads) {
    std::vector<double> sums(static_cast<std::size_t>(threads), 0.0);
    on_threads(threads, [&](int t) {
        std::vector<float> acc(static_cast<std::size_t>(2 * settings.hidden));
        Sample s{};
        for (std::size_t k = from + static_cast<std::size_t>(t); k < to; k += static_cast<std::size_t>(threads)) {
            sample_of_record(records[order[k]], &s);
            const float diff = predicted(forward(s, acc.data())) - s.target;
            sums[static_cast<std::size_t>(t)] += static_cast<double>(diff) * diff;
        }
    });
    double sum = 0;
    for (const double x : sums) sum += x;
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

// ---------------------------------------------------------------------------
// The file.
// ---------------------------------------------------------------------------
std::int16_t quantised16(float x, float unit) {
    return static_cast<std::int16_t>(std::clamp(std::lround(x * unit), -32767L, 32767L));
}

NetworkFile quantised_network() {
    NetworkFile f;
    f.hidden = static_cast<std::uint32_t>(settings.hidden);
    f.activation = settings.activation;
    f.buckets = static_cast<std::uint32_t>(settings.buckets);
    f.qa = static_cast<std::uint32_t>(QA);
    f.qb = static_cast<std::uint32_t>(QB);
    f.scale = static_cast<std::uint32_t>(OUTPUT_SCALE);
    for (const float x : net.b1) f.hidden_bias.push_back(quantised16(x, QA));
    for (const float x : net.w1) f.input_weights.push_back(quantised16(x, QA));
    for (const float x : net.w2) {
        const long q = std::lround(x * QB);
        f.output_weights.push_back(static_cast<std::int16_t>(std::clamp(q, -127L, 127L)));
    }
    for (const float x : net.b2) f.output_bias.push_back(static_cast<std::int32_t>(std::lround(x * QA * QB)));
    return f;
}

// The output of the quantised network f for s, in float arithmetic: the
// integer formula without its rounding of the last division.
double quantised_output(const NetworkFile& f, const Sample& s, std::vector<double>& a) {
    const int h = settings.hidden;
    for (int view = 0; view < 2; ++view) {
        const int* list = view == 0 ? s.mover : s.other;
        for (int j = 0; j < h; ++j) {
            int x = f.hidden_bias[static_cast<std::size_t>(j)];
            for (int m = 0; m < s.count; ++m) x += f.input_weights[static_cast<std::size_t>(list[m]) * h + j];
            const double clipped = std::clamp(x, 0, static_cast<int>(QA)) / static_cast<double>(QA);
            a[static_cast<std::size_t>(view * h + j)] = settings.activation == ACTIVATION_CLIPPED ? clipped : clipped * clipped;
        }
    }
    const std::int16_t* w = &f.output_weights[static_cast<std::size_t>(s.bucket) * 2 * h];
    double out = f.output_bias[static_cast<std::size_t>(s.bucket)] / static_cast<double>(QA * QB);
    for (int j = 0; j < 2 * h; ++j) out += a[static_cast<std::size_t>(j)] * w[j] / static_cast<double>(QB);
    return out;
}

// Rounding the output weights to 1/64 moves every position's output by about
// the same amount (the hidden units' activations differ little from one
// position to the next), so the output bias of each bucket takes back the
// mean shift over positions order[from .. to).
void calibrate_output_bias(NetworkFile& f, const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to) {
    std::vector<double> shift(static_cast<std::size_t>(settings.buckets), 0.0), a(static_cast<std::size_t>(2 * settings.hidden));
    std::vector<long> count(static_cast<std::size_t>(settings.buckets), 0);
    std::vector<float> acc(static_cast<std::size_t>(2 * settings.hidden));
    Sample s{};
    for (std::size_t k = from; k < to; ++k) {
        sample_of_record(records[order[k]], &s);
        shift[static_cast<std::size_t>(s.bucket)] += forward(s, acc.data()) - quantised_output(f, s, a);
        ++count[static_cast<std::size_t>(s.bucket)];
    }
    for (std::size_t b = 0; b < shift.size(); ++b)
        if (count[b] > 0) f.output_bias[b] += static_cast<std::int32_t>(std::lround(shift[b] / count[b] * QA * QB));
}

// N held-out positions, float against the integer formula of the file at path.
int check_against_file(const char* path, const std::vector<std::uint32_t>& order, std::size_t from) {
    NetworkFile file;
    if (const char* fault = network_read(path, &file)) {
        std::fprintf(stderr, "tavrena-train: %s: %s\n", path, fault);
        return 2;
    }
    std::vector<float> acc(static_cast<std::size_t>(2 * settings.hidden));
    double largest = 0, sum = 0, signed_sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k < order.size() && n < static_cast<std::size_t>(settings.check); ++k, ++n) {
        const TrainingRecord& r = records[order[k]];
        Sample s{};
        sample_of_record(r, &s);
        const double float_cp = static_cast<double>(forward(s, acc.data())) * OUTPUT_SCALE;
        int squares[RECORD_MOST_MEN], codes[RECORD_MOST_MEN];
        const int count = record_men(r, squares, codes);
        const std::int32_t integer_cp = network_reference_score(file, squares, codes, count, r.side_to_move);
        const double diff = std::fabs(float_cp - integer_cp);
        signed_sum += integer_cp - float_cp;
        largest = std::max(largest, diff);
        sum += diff;
    }
    std::fprintf(stderr,
                 "check: %zu positions, float against integer: largest difference %.2f cp, mean %.2f cp, "
                 "mean of integer - float %.2f cp\n",
                 n, largest, n ? sum / static_cast<double>(n) : 0.0, n ? signed_sum / static_cast<double>(n) : 0.0);
    if (settings.check_bound >= 0 && largest > settings.check_bound) {
        std::fprintf(stderr, "check: above the bound of %.2f cp\n", settings.check_bound);
        return 3;
    }
    return 0;
}

// tavrena-train score NET FENS: the integer score of each FEN, side to move's view.
int score_fens(const char* net_path, const char* fen_path) {
    NetworkFile file;
    if (const char* fault = network_read(net_path, &file)) {
        std::fprintf(stderr, "tavrena-train: %s: %s\n", net_path, fault);
        return 2;
    }
    std::ifstream in(fen_path);
    if (!in) {
        std::fprintf(stderr, "tavrena-train: cannot read %s\n", fen_path);
        return 2;
    }
    for (std::string line; std::getline(in, line);) {
        int board64[64], side = 0;
        TrainingRecord r{};
        if (!board_of_fen(line.substr(0, line.find(';')), board64, &side) || !record_from_board(board64, &r)) {
            std::printf("none\n");
            continue;
        }
        int squares[RECORD_MOST_MEN], codes[RECORD_MOST_MEN];
        const int count = record_men(r, squares, codes);
        std::printf("%d\n", network_reference_score(file, squares, codes, count, side));
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tavrena-train OUT.tvnn [RECORDS...] [--labels FILE]... [--hidden H]\n"
                 "                     [--activation clipped|squared] [--buckets 1|8] [--epochs N] [--batch N]\n"
                 "                     [--rate X] [--final-rate X] [--schedule cosine|step] [--lambda X]\n"
                 "                     [--scale K] [--held-out X] [--threads N] [--seed N] [--check N]\n"
                 "                     [--check-bound CP]\n"
                 "       tavrena-train score NET.tvnn FENS\n");
    return 2;
}

double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "score") == 0) return score_fens(argv[2], argv[3]);
    if (argc < 3) return usage();

    // 1. The settings and the positions.
    std::vector<std::string> record_files, label_files;
    for (int a = 2; a < argc; ++a) {
        const char* o = argv[a];
        const bool more = a + 1 < argc;
        if (std::strncmp(o, "--", 2) != 0) record_files.push_back(o);
        else if (!more) return usage();
        else if (std::strcmp(o, "--labels") == 0) label_files.push_back(argv[++a]);
        else if (std::strcmp(o, "--hidden") == 0) settings.hidden = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--activation") == 0) {
            const std::string v = argv[++a];
            if (v != "clipped" && v != "squared") return usage();
            settings.activation = v == "clipped" ? ACTIVATION_CLIPPED : ACTIVATION_SQUARED_CLIPPED;
        } else if (std::strcmp(o, "--buckets") == 0) settings.buckets = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--epochs") == 0) settings.epochs = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--batch") == 0) settings.batch = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--rate") == 0) settings.rate = static_cast<float>(std::atof(argv[++a]));
        else if (std::strcmp(o, "--final-rate") == 0) settings.final_rate = static_cast<float>(std::atof(argv[++a]));
        else if (std::strcmp(o, "--schedule") == 0) {
            const std::string v = argv[++a];
            if (v != "cosine" && v != "step") return usage();
            settings.cosine = v == "cosine";
        } else if (std::strcmp(o, "--lambda") == 0) settings.lambda = static_cast<float>(std::atof(argv[++a]));
        else if (std::strcmp(o, "--scale") == 0) settings.scale_k = static_cast<float>(std::atof(argv[++a]));
        else if (std::strcmp(o, "--held-out") == 0) settings.held_out = std::atof(argv[++a]);
        else if (std::strcmp(o, "--threads") == 0) settings.threads = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--seed") == 0) settings.seed = std::strtoull(argv[++a], nullptr, 10);
        else if (std::strcmp(o, "--check") == 0) settings.check = std::atoi(argv[++a]);
        else if (std::strcmp(o, "--check-bound") == 0) settings.check_bound = std::atof(argv[++a]);
        else return usage();
    }
    if (settings.hidden < 32 || settings.hidden > 1024 || settings.hidden % 32 != 0) {
        std::fprintf(stderr, "tavrena-train: --hidden must be a multiple of 32 in 32..1024\n");
        return 2;
    }
    if ((settings.buckets != 1 && settings.buckets != 8) || settings.epochs < 1 || settings.batch < 1 ||
        settings.held_out < 0 || settings.held_out >= 1 || settings.scale_k <= 0 || settings.lambda < 0 ||
        settings.lambda > 1)
        return usage();
    if (settings.threads <= 0) settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (settings.final_rate < 0) settings.final_rate = settings.rate / 100;
    if (!read_inputs(record_files, label_files)) return 2;
    std::mt19937_64 rng(settings.seed);
    std::shuffle(records.begin(), records.end(), rng);  // the held-out part a fair sample of every input
    const std::size_t held = static_cast<std::size_t>(static_cast<double>(records.size()) * settings.held_out);
    const std::size_t train_end = records.size() - held;
    if (train_end < 100) {
        std::fprintf(stderr, "tavrena-train: %zu positions are too few\n", records.size());
        return 2;
    }
    std::fprintf(stderr, "%zu positions: %zu to train on, %zu held out; %d threads\n", records.size(), train_end, held,
                 settings.threads);

    // 2. The starting weights: small random input rows, hidden units that start
    //    inside their live range, small output weights.
    const int h = settings.hidden;
    std::normal_distribution<float> normal(0.0f, 1.0f);
    net.w1.resize(NETWORK_INPUTS * static_cast<std::size_t>(h));
    for (float& w : net.w1) w = 0.05f * normal(rng);
    net.b1.assign(static_cast<std::size_t>(h), 0.25f);
    net.w2.resize(static_cast<std::size_t>(settings.buckets) * 2 * h);
    for (float& w : net.w2) w = normal(rng) / std::sqrt(static_cast<float>(2 * h));
    net.b2.assign(static_cast<std::size_t>(settings.buckets), 0.0f);
    auto zeros = [](Moments& m, std::size_t n) { m.m.assign(n, 0.0f), m.v.assign(n, 0.0f); };
    zeros(m_w1, net.w1.size());
    zeros(m_b1, net.b1.size());
    zeros(m_w2, net.w2.size());
    zeros(m_b2, net.b2.size());
    std::vector<Gradients> grads(static_cast<std::size_t>(settings.threads));
    for (Gradients& g : grads) {
        g.w1.assign(net.w1.size(), 0.0f);
        g.b1.assign(net.b1.size(), 0.0f);
        g.w2.assign(net.w2.size(), 0.0f);
        g.b2.assign(net.b2.size(), 0.0f);
        g.row_touched.assign(NETWORK_INPUTS, 0);
    }

    // 3. The epochs.
    std::vector<std::uint32_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::fprintf(stderr, "held-out loss at the start %.6f\n", loss_of(order, train_end, order.size(), settings.threads));
    const std::size_t batches_per_epoch = (train_end + static_cast<std::size_t>(settings.batch) - 1) / static_cast<std::size_t>(settings.batch);
    const double total_steps = static_cast<double>(batches_per_epoch) * settings.epochs;
    int t = 0;
    const auto run_start = std::chrono::steady_clock::now();
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        std::shuffle(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(train_end), rng);
        const auto epoch_start = std::chrono::steady_clock::now();
        double train_loss = 0;
        float rate = settings.rate;
        for (std::size_t start = 0; start < train_end; start += static_cast<std::size_t>(settings.batch)) {
            const std::size_t end = std::min(start + static_cast<std::size_t>(settings.batch), train_end);
            const double progress = t / total_steps;
            rate = settings.cosine ? static_cast<float>(settings.final_rate + (settings.rate - settings.final_rate) *
                                                                                   0.5 * (1.0 + std::cos(M_PI * progress)))
                                   : (epoch > settings.epochs * 3 / 4 ? settings.rate / 10 : settings.rate);
            const std::size_t share = (end - start + grads.size() - 1) / grads.size();
            on_threads(settings.threads, [&](int thread) {
                Gradients& g = grads[static_cast<std::size_t>(thread)];
                clear_gradients(g);
                const std::size_t from = std::min(end, start + share * static_cast<std::size_t>(thread));
                accumulate(order, from, std::min(end, from + share), g);
            });
            for (const Gradients& g : grads) train_loss += g.loss;
            ++t;
            step(grads, end - start, rate, t);
        }
        const double seconds = seconds_between(epoch_start, std::chrono::steady_clock::now());
        const double held_loss = loss_of(order, train_end, order.size(), settings.threads);
        std::fprintf(stderr, "epoch %d: training %.6f held-out %.6f, rate %.6f, %.0f s, %.0f positions/s\n", epoch,
                     train_loss / static_cast<double>(train_end), held_loss, rate, seconds,
                     static_cast<double>(train_end) / seconds);
        NetworkFile file = quantised_network();
        calibrate_output_bias(file, order, 0, std::min<std::size_t>(train_end, 20000));
        if (!network_write(argv[1], file)) {
            std::fprintf(stderr, "tavrena-train: cannot write %s\n", argv[1]);
            return 2;
        }
    }
    std::fprintf(stderr, "%s written; %.0f s of training\n", argv[1],
                 seconds_between(run_start, std::chrono::steady_clock::now()));

    // 4. The integer formula against the float network.
    if (settings.check > 0) return check_against_file(argv[1], order, held > 0 ? train_end : 0);
    return 0;
}
