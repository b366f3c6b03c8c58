// A pair pass under test, chosen by value so that one table of cases can name any of them: the
// culled pass (with its plain-loop threshold) or the parallel one (with its thread count).
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/parallel_pair_pass.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <variant>
#include <vector>

struct PairPassChoice {
    enum class Kind { Culled, Parallel };
    Kind kind = Kind::Culled;
    std::size_t plainLoopBelow = 0; // culled: populations below it take the plain loop; 0 forces the grid
    unsigned threads = 1;           // parallel: the calling thread included
    CandidateLayout layout = CandidateLayout::ByDensity; // culled: forced, or chosen each frame
};

inline PairPassChoice CulledPass(std::size_t plainLoopBelow = 0, CandidateLayout layout = CandidateLayout::ByDensity)
{
    return {PairPassChoice::Kind::Culled, plainLoopBelow, 1, layout};
}

inline PairPassChoice ParallelPass(unsigned threads)
{
    return {PairPassChoice::Kind::Parallel, 0, threads};
}

inline const char* LayoutName(CandidateLayout layout)
{
    switch (layout) {
    case CandidateLayout::SortedCopy:
        return "sorted copy";
    case CandidateLayout::InPlace:
        return "in place";
    case CandidateLayout::ByDensity:
        break;
    }
    return "layout by density";
}

inline std::ostream& operator<<(std::ostream& out, const PairPassChoice& choice)
{
    if (choice.kind == PairPassChoice::Kind::Culled)
        return out << "culled pass (plain loop below " << choice.plainLoopBelow << ", " << LayoutName(choice.layout)
                   << ")";
    return out << "parallel pass, " << choice.threads << " threads";
}

// The chosen pass, made once and kept between frames as the saver keeps it.
class CTestedPairPass {
public:
    explicit CTestedPairPass(const PairPassChoice& choice)
    {
        if (choice.kind == PairPassChoice::Kind::Culled)
            m_pass = std::make_unique<CCulledPairPass>(choice.plainLoopBelow, choice.layout);
        else
            m_pass = std::make_unique<CParallelPairPass>(choice.threads);
    }

    void UseCandidateScan(CandidateScanPath path)
    {
        std::visit([&](auto& pass) { pass->UseCandidateScan(path); }, m_pass);
    }

    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
    {
        std::visit([&](auto& pass) { pass->Run(particles, dt, worldWidth, worldHeight); }, m_pass);
    }

private:
    std::variant<std::unique_ptr<CCulledPairPass>, std::unique_ptr<CParallelPairPass>> m_pass;
};
