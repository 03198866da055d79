"""grnlp.draw: the first `top` edges, one node per gene (a feedback loop on one pair of nodes), and no two
nodes overlapping on the figure it makes, at 30 and 100 edges."""
import itertools

import matplotlib
import numpy as np
import pandas as pd
import pytest

import grnlp
from grnlp.network import drawn_edges

matplotlib.use("Agg")


def ranked_edges(count, seed=1):
    """`count` ranked edges over about 0.8 x count genes: a few hubs and a chain, every gene a possible
    regulator, scores falling with the rank."""
    random = np.random.default_rng(seed)
    genes = [f"G{k}" for k in range(max(3, int(0.8 * count)))]
    pairs = set()
    while len(pairs) < count:
        regulator = genes[int(random.integers(0, 6))] if random.random() < 0.6 else random.choice(genes)
        target = random.choice(genes)
        if regulator != target:
            pairs.add((regulator, target))
    pairs = sorted(pairs)
    random.shuffle(pairs)
    strengths = random.choice([-1.0, 1.0], size=count) * random.uniform(0.1, 2, size=count)
    return pd.DataFrame({"regulator": [p[0] for p in pairs], "target": [p[1] for p in pairs],
                         "strength": strengths, "sign": np.sign(strengths).astype(int),
                         "score": np.linspace(1, 0.1, count)})


def node_centres_and_diameter(ax):
    """The drawn nodes' centres in display pixels, and a node's diameter in pixels."""
    figure = ax.figure
    figure.canvas.draw()
    centres = np.vstack([ax.transData.transform(c.get_offsets()) for c in ax.collections])
    diameter = np.sqrt(ax.collections[0].get_sizes()[0]) * figure.dpi / 72
    return centres, diameter


@pytest.mark.parametrize("top", [30, 100])
def test_nodes_do_not_overlap(top):
    edges = ranked_edges(140)
    ax = grnlp.draw(edges, top=top)
    shown = drawn_edges(edges, top)
    assert len(ax.patches) == top  # one arrow per edge
    centres, diameter = node_centres_and_diameter(ax)
    assert len(centres) == len(set(shown["regulator"]) | set(shown["target"]))
    closest = min(np.linalg.norm(a - b) for a, b in itertools.combinations(centres, 2))
    assert closest >= diameter, f"two nodes {closest:.1f} px apart, a node is {diameter:.1f} px wide"
    # Every node lies inside the figure.
    width, height = ax.figure.canvas.get_width_height()
    assert (centres >= diameter / 2).all() and (centres[:, 0] <= width - diameter / 2).all()
    assert (centres[:, 1] <= height - diameter / 2).all()
    matplotlib.pyplot.close(ax.figure)


def test_a_loop_is_one_pair_of_nodes_and_the_choice_is_the_command_lines():
    edges = pd.DataFrame({"regulator": ["a", "b", "c", "a"], "target": ["b", "a", "a", "c"],
                          "strength": [1.0, -0.5, 0.0, 0.2], "sign": [1, -1, 0, 1], "score": [0.9, 0.8, 0.7, 0.1]})
    ax = grnlp.draw(edges, top=2)
    centres, _ = node_centres_and_diameter(ax)
    assert len(centres) == 2 and len(ax.patches) == 2
    matplotlib.pyplot.close(ax.figure)
    # The pair without a strength is never drawn; min_score bounds the score.
    assert list(drawn_edges(edges, 0)["target"]) == ["b", "a", "c"]
    assert list(drawn_edges(edges, None, min_score=0.8)["target"]) == ["b", "a"]
    assert list(drawn_edges(edges, 1, min_score=0.5)["target"]) == ["b"]
