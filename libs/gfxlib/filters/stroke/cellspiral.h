// The order in which "Crayon" visits the cells of its grid: a clockwise spiral from the top-left cell
// inward (along the top row to the right, down the right column, back along the bottom row, up the
// left column, then the next ring), so that the strokes at the centre of the picture are laid last.
#pragma once

class CellSpiral {
public:
    // A grid without a column or a row has no cell: Done() from the start.
    CellSpiral(int cols, int rows) : right_(cols), bottom_(rows), done_(cols <= 0 || rows <= 0) {}

    bool Done() const { return done_; }
    int X() const { return x_; }
    int Y() const { return y_; }

    // To the next cell; past the last one, Done().
    void Next() {
        switch (dir_) {
        case Right:
            if (x_ + 1 < right_) return void(x_++);
            right_--;
            Turn(y_ + 1 < bottom_, 0, 1, Down);
            return;
        case Down:
            if (y_ + 1 < bottom_) return void(y_++);
            bottom_--;
            Turn(x_ - 1 > left_, -1, 0, Left);
            return;
        case Left:
            if (x_ - 1 > left_) return void(x_--);
            left_++;
            Turn(y_ - 1 > top_, 0, -1, Up);
            return;
        case Up:
            if (y_ - 1 > top_) return void(y_--);
            top_++;
            Turn(x_ + 1 < right_, 1, 0, Right);
            return;
        }
    }

private:
    enum Direction { Right, Down, Left, Up };

    void Turn(bool room, int dx, int dy, Direction dir) {
        if (!room) {
            done_ = true;
            return;
        }
        x_ += dx;
        y_ += dy;
        dir_ = dir;
    }

    int x_ = 0, y_ = 0;
    int right_, bottom_, left_ = -1, top_ = 0;
    Direction dir_ = Right;
    bool done_;
};
