#!/usr/bin/env python3
"""Checks the film response generator: its curves keep their points and ranges, and the committed
table is what it writes."""

import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "filmgen"))
import filmgen  # noqa: E402


class CurveTest(unittest.TestCase):
    def test_every_film_keeps_its_samples_and_range(self):
        for name, samples, smallest, largest in filmgen.FILMS:
            table = filmgen.film_table(samples, smallest, largest)
            self.assertEqual(len(table), 256, name)
            self.assertEqual([table[h] for h in filmgen.HUES], list(samples), name)
            self.assertEqual((min(table), max(table)), (smallest, largest), name)

    def test_curve_is_smooth_and_monotone_between_points_around_the_circle(self):
        # Between two neighbouring points (also across hue 255 -> 0) the curve only climbs or only
        # falls, and never faster than three times their straight slope: no jump, no overshoot.
        for name, samples, smallest, largest in filmgen.FILMS:
            table = filmgen.film_table(samples, smallest, largest)
            points = filmgen.insert_extreme(list(zip(filmgen.HUES, samples)), smallest, True)
            points = filmgen.insert_extreme(points, largest, False)
            for i, (x0, y0) in enumerate(points):
                x1, y1 = points[(i + 1) % len(points)]
                w = (x1 - x0) % 256
                run = [table[(x0 + s) % 256] for s in range(w + 1)]
                self.assertEqual((run[0], run[-1]), (y0, y1), name)
                sign = 1 if y1 >= y0 else -1
                for a, b in zip(run, run[1:]):
                    self.assertGreaterEqual((b - a) * sign, 0, "%s from hue %d" % (name, x0))
                    self.assertLessEqual(abs(b - a), 3 * abs(y1 - y0) / w + 1, "%s from hue %d" % (name, x0))

    def test_extreme_beyond_the_samples_is_inserted_beside_the_extreme_sample(self):
        points = list(zip(filmgen.HUES, (21, 235, 103, 225, 28, 51)))
        # Lowest sample at 0; its lower neighbour is 51 at 213, so the new point goes halfway,
        # across the end of the circle.
        self.assertIn((234, 17), filmgen.insert_extreme(points, 17, True))
        self.assertEqual(filmgen.insert_extreme(points, 235, False), points)

    def test_a_range_that_excludes_a_sample_is_refused(self):
        with self.assertRaises(filmgen.FilmError):
            filmgen.film_table((10, 20, 30, 40, 50, 60), 15, 60)
        with self.assertRaises(filmgen.FilmError):
            filmgen.film_table((10, 20, 30, 40, 50, 60), 10, 59)


class OutputTest(unittest.TestCase):
    def test_committed_table_is_the_generated_one(self):
        path = os.path.join(ROOT, "libs", "gfxlib", "filters", "film", "filmresponse.cpp")
        with open(path, encoding="utf-8") as f:
            self.assertEqual(f.read(), filmgen.render())


if __name__ == "__main__":
    unittest.main()
