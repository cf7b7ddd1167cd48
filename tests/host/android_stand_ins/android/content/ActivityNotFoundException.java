package android.content;

/** Stand-in: no app on the phone takes the request. */
public class ActivityNotFoundException extends RuntimeException {
  private static final long serialVersionUID = 1L;
}
