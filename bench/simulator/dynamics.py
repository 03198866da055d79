"""The network's kinetics (network.py) integrated for a batch of conditions at once.

A condition scales each gene's rate m_i (a knockout sets it to 0, a knockdown halves it) and shifts its
activity f_i by u_i in [-1, 1] (f + u (1 - f) for u > 0, f (1 + u) for u < 0), the perturbation of a time
course. Steady states come from the classical Runge-Kutta scheme run until the largest rate of change is
below 1e-6 (or t = 6000); time courses from the Euler-Maruyama scheme with process noise sigma * sqrt(dt) * N(0, 1) per
unit of time, times the level for multiplicative noise. Both take a fixed step, so the same inputs give the
same levels.
"""
import numpy as np

STEP = 4.0


class Kinetics:
    def __init__(self, network):
        self.net = network
        size = network.size
        self.activators = np.zeros((len(network.source), size))
        self.repressors = np.zeros((len(network.source), size))
        for e, (t, s) in enumerate(zip(network.target, network.sign)):
            (self.activators if s > 0 else self.repressors)[e, t] = 1
        self.has_activator = self.activators.sum(axis=0) > 0

    def activity(self, x):
        net = self.net
        level = np.maximum(x[:, net.source], 0) ** net.hill
        h = level / (net.half ** net.hill + level)
        log_off = np.log1p(-np.minimum(h, 1 - 1e-12))
        on = np.where(self.has_activator, 1 - np.exp(log_off @ self.activators), 1.0)
        return (net.basal + (1 - net.basal) * on) * np.exp(log_off @ self.repressors)

    def rate_of_change(self, x, scale, shift):
        f = self.activity(x)
        f = np.where(shift > 0, f + shift * (1 - f), f * (1 + shift))
        return self.net.rate * scale * f - self.net.decay * x

    def steady_states(self, start, scale, shift, longest=6000.0):
        """Each row integrated until its own largest rate of change is below 1e-6 (or t = longest)."""
        x = start.copy()
        scale = np.broadcast_to(scale, x.shape).copy()
        shift = np.broadcast_to(shift, x.shape).copy()
        active = np.arange(len(x))
        for _ in range(int(longest / STEP)):
            xa, sa, ua = x[active], scale[active], shift[active]
            k1 = self.rate_of_change(xa, sa, ua)
            k2 = self.rate_of_change(xa + 0.5 * STEP * k1, sa, ua)
            k3 = self.rate_of_change(xa + 0.5 * STEP * k2, sa, ua)
            k4 = self.rate_of_change(xa + STEP * k3, sa, ua)
            x[active] = xa + STEP / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
            active = active[np.abs(k1).max(axis=1) >= 1e-6]
            if len(active) == 0:
                break
        return np.maximum(x, 0)

    def courses(self, rng, start, scale, shift_at, times, sigma, multiplicative, dt=0.5):
        """Levels at `times` (from 0) of courses from `start`; shift_at(t) gives the shift in force at t."""
        x = start.copy()
        out = [x.copy()]
        t = 0.0
        for until in times[1:]:
            while t < until - 1e-9:
                drift = self.rate_of_change(x, 1.0 if scale is None else scale, shift_at(t))
                kick = sigma * np.sqrt(dt) * rng.standard_normal(x.shape)
                x = np.maximum(x + dt * drift + kick * (x if multiplicative else 1), 0)
                t += dt
            out.append(x.copy())
        return np.stack(out, axis=1)  # course x time x gene
