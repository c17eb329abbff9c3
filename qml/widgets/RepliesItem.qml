import Tonvela

// One reply of a thread: laid out as a comment, without the replies of its own.
CommentsItem {
    repliesShown: false
}
